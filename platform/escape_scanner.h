// The one reading of escape sequences: the screen copy, the CP437 converter and the key decoder
// follow it a byte at a time, each acting on what it reads in its own way.
#pragma once

#include <string>
#include <string_view>

// The parameter bytes a scanner keeps of a sequence: longer ones are garbage, only their start
// counts.
inline constexpr size_t kEscapeParametersKept = 32;

// The forms of sequence a scanner knows.
enum class EscapeGrammar {
  // What a screen reads: Esc and one byte, and a CSI (Esc [, parameter bytes 0x20-0x3F, a
  // final byte 0x40-0x7E).
  kScreen,
  // What a terminal sends for its keys: the screen's forms, and Esc O or Esc [ [ followed by one
  // byte 0x20-0x7E (the application keypad, the Linux console's F1-F5); an Esc right after an
  // Esc begins afresh.
  kKeys,
};

// What a byte is to the sequences around it.
enum class EscapeRead {
  kText,    // outside any sequence
  kBegin,   // the Esc that begins a sequence
  kInside,  // a byte of a sequence that goes on
  kEnd,     // the last byte of a whole sequence
};

class EscapeScanner {
 public:
  struct Step {
    EscapeRead read;
    // A sequence begun before this byte ends unfinished; the byte itself is then kText or kBegin.
    bool broke = false;
  };

  explicit EscapeScanner(EscapeGrammar grammar = EscapeGrammar::kScreen) : grammar_(grammar) {}

  Step Read(unsigned char byte);
  // Drops a sequence begun: the next byte is read as if none had been.
  void Reset();
  [[nodiscard]] bool InSequence() const { return state_ != State::kText; }

  // The sequence read last, once it has ended (or so far): what stands between its Esc and its
  // parameters ("" for Esc and one byte, "[", "O" or "[["), its first 32 parameter bytes, and
  // its last byte.
  [[nodiscard]] std::string_view Introducer() const { return introducer_; }
  [[nodiscard]] std::string_view Parameters() const { return parameters_; }
  [[nodiscard]] unsigned char Final() const { return final_; }

 private:
  enum class State { kText, kEscape, kCsi, kOneMore };
  Step Outside(unsigned char byte, bool broke);
  Step End(unsigned char byte);

  EscapeGrammar grammar_;
  State state_ = State::kText;
  std::string_view introducer_;
  std::string parameters_;
  unsigned char final_ = 0;
};
