// The serial-port kit: the operations the door uses to reach the caller, over the link
// HINJO_PORT chooses (a COM port's device, a device path, stdio, fd:N, telnet:N). What is
// written is held and leaves in one write when the door next waits; whether the caller is still
// there is the machine's to say (Machine::CallerGone), which the link tells what it finds.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>

constexpr int kFossilSignature = 0x1954;

// Opens the caller's link. `inOut` carries the IRQ in UART mode and receives the FOSSIL answer
// (1954h when the link opened) in FOSSIL mode. Speed 0 leaves the line as the board set it;
// flow control 3 is RTS/CTS and XON/XOFF. In UART mode a link that cannot be opened raises
// DoorError 68 (device unavailable).
void SerialOpen(int port, int& inOut, int dataBits, int parityStop, long speed, int flowControl,
                int fossil);
// Sends what is held, then closes the link.
void SerialClose();
void SerialFlushInput();
int SerialByteWaiting();
int SerialReadByte();  // 0 at once when nothing is waiting
// Holds the bytes for the next wait, or until more than a screen is held; nothing goes to a
// caller who is gone. A write that finds the carrier gone is the carrier event: the machine is
// told, and the door's next carrier check ends the visit.
void SerialWriteString(std::string_view bytes);
// Non-zero when the carrier is gone (the link's own check, or the machine's word); 0 when the
// port is not open.
int SerialCarrierLost();
bool SerialLinkOpen();  // a link is open

// How the low codes that the door means as glyphs (the suits, the arrows) reach the caller.
enum class LowCodes {
  kGlyphs,    // as glyphs: the bytes on a CP437 path, the UTF-8 characters on a UTF-8 one
  kBytes,     // as the bytes even on a UTF-8 path, which shows them as glyphs itself
  kStandIns,  // the path drops them: a plain stand-in (the suit's letter, an arrow) in each cell
};

// What the caller's path carries to the screen. With `utf8` every byte written goes out as its
// CP437 character in UTF-8, escape sequences and the controls unchanged, and what the caller types
// in UTF-8 is read as its CP437 code (a character CP437 lacks is not read at all); otherwise the
// door's own bytes go out. The default is plain CP437.
struct LinkCharset {
  bool utf8 = false;
  LowCodes lowCodes = LowCodes::kGlyphs;
  bool operator==(const LinkCharset&) const = default;
};

// The caller's path; lasts across closes and reopens of the port.
void SerialSetCharset(LinkCharset charset);
// A UTF-8 terminal that shows every glyph, or CP437.
void SerialSetUtf8(bool on);

// The descriptor a waiting door polls for caller input, -1 when none.
int SerialPollDescriptor();

// A transport behind the kit. What it knows of its input holds until the machine's next wait,
// so that a pass of the door's input loop costs no system call.
class SerialLink {
 public:
  virtual ~SerialLink() = default;
  virtual bool ByteWaiting() = 0;
  virtual int ReadByte() = 0;  // -1 when none
  // Holds the bytes; false when the carrier is gone.
  virtual bool Write(std::string_view bytes) = 0;
  // Sends what is held, in one write; false when that finds the carrier gone.
  virtual bool Flush() = 0;
  // The link's own word: the end of its input, a hang-up or a failed write seen, DCD low.
  virtual bool CarrierLost() = 0;
  virtual void FlushInput() = 0;
  [[nodiscard]] virtual int PollDescriptor() const = 0;    // input; -1 when none
  [[nodiscard]] virtual int OutputDescriptor() const = 0;  // -1 when none
  // Whether its descriptors stay open once it is closed (inherited ones do).
  [[nodiscard]] virtual bool DescriptorsStayOpen() const = 0;
};

// How SerialOpen finds its link: by default from the link's name (see SerialSetLinkName) and the
// port number. Tests install their own (a fake link). Returns null when the link cannot be opened.
using SerialLinkOpener = std::function<std::unique_ptr<SerialLink>(int port)>;
void SerialSetLinkOpener(SerialLinkOpener opener);

// The caller's link in the words of HINJO_PORT (stdio, fd:N, telnet:N, a device path). Set from
// the command line, it is used instead of HINJO_PORT; empty: HINJO_PORT decides.
void SerialSetLinkName(std::string name);
const std::string& SerialLinkName();

// The link a name gives; an empty name is COM port `port`, the device /dev/ttyS(port-1).
std::unique_ptr<SerialLink> OpenNamedLink(std::string_view name, int port);
std::unique_ptr<SerialLink> OpenLinkFromEnvironment(int port);
