// The scanner's two grammars: what each byte is, and what a whole sequence holds.

#include "platform/escape_scanner.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// One letter a byte (t text, b begin, i inside, e end; "!" before it when a sequence broke),
// and after each end the sequence as introducer|parameters|final.
std::string Trace(EscapeGrammar grammar, const std::string& bytes) {
  EscapeScanner scanner(grammar);
  std::string trace;
  for (const char c : bytes) {
    const EscapeScanner::Step step = scanner.Read(static_cast<unsigned char>(c));
    if (step.broke) trace += '!';
    switch (step.read) {
      case EscapeRead::kText:
        trace += 't';
        break;
      case EscapeRead::kBegin:
        trace += 'b';
        break;
      case EscapeRead::kInside:
        trace += 'i';
        break;
      case EscapeRead::kEnd:
        trace += "e(" + std::string(scanner.Introducer()) + "|" +
                 std::string(scanner.Parameters()) + "|" + static_cast<char>(scanner.Final()) + ")";
        break;
    }
  }
  return trace;
}

TEST(EscapeScanner, ReadsEachFormOfBothGrammars) {
  struct Case {
    EscapeGrammar grammar;
    std::string bytes;
    std::string trace;
  };
  const auto screen = EscapeGrammar::kScreen;
  const auto keys = EscapeGrammar::kKeys;
  const Case cases[] = {
      {screen, "a\x1b[1;31mb", "tbiiiiie([|1;31|m)t"},
      {screen,
       "\x1b"
       "7",
       "be(||7)"},
      {screen, "\x1b[?25l", "biiiie([|?25|l)"},
      {screen, "\x1b[1\r", "bii!t"},              // a control breaks a CSI and is text
      {screen, "\x1b[1\x1b[H", "bii!bie([||H)"},  // so does an Esc, which begins the next
      {screen, "\x1b\x1b[H", "be(||\x1b)tt"},     // to a screen, Esc Esc is a sequence
      {screen, "\x1bOA", "be(||O)t"},
      {screen, "\x1b[[A", "bie([||[)t"},
      {screen, "\x1b\xc3", "be(||\xc3)"},
      {keys, "\x1bOA", "bie(O||A)"},
      {keys, "\x1b[[A", "biie([[||A)"},
      {keys, "\x1b[1[", "biie([|1|[)"},  // only a bare Esc [ [ is the console's form
      {keys, "\x1b\x1b[A", "b!bie([||A)"},
      {keys, "\x1bO\r", "bi!t"},
      {keys, "\x1bx", "be(||x)"},
  };
  for (const Case& k : cases) EXPECT_EQ(Trace(k.grammar, k.bytes), k.trace) << k.bytes;
}

TEST(EscapeScanner, KeepsTheFirst32ParameterBytes) {
  EscapeScanner scanner;
  for (const char c : "\x1b[" + std::string(40, '1')) scanner.Read(static_cast<unsigned char>(c));
  EXPECT_EQ(scanner.Read('m').read, EscapeRead::kEnd);
  EXPECT_EQ(scanner.Parameters(), std::string(32, '1'));
}

TEST(EscapeScanner, ResetDropsTheSequenceBegun) {
  EscapeScanner scanner;
  scanner.Read(27);
  scanner.Read('[');
  EXPECT_TRUE(scanner.InSequence());
  scanner.Reset();
  EXPECT_FALSE(scanner.InSequence());
  EXPECT_EQ(scanner.Read('m').read, EscapeRead::kText);
}

}  // namespace
