// What the door must see of a telnet caller's input, case by case: shared by the filter's own
// test and the test of a whole telnet link.
#pragma once

#include <initializer_list>
#include <string>
#include <vector>

inline std::string Bytes(std::initializer_list<int> codes) {
  std::string out;
  for (const int c : codes) out.push_back(static_cast<char>(c));
  return out;
}

struct TelnetCase {
  const char* name;
  std::string raw;   // what the client sends
  std::string door;  // what the door reads
};

inline const std::vector<TelnetCase>& TelnetInputCases() {
  static const std::vector<TelnetCase> cases = {
      {"plain text", "abc", "abc"},
      {"doubled 255", Bytes({'a', 255, 255, 'b'}), Bytes({'a', 255, 'b'})},
      {"will, wont, do, dont",
       Bytes({255, 251, 1, 'x', 255, 252, 3, 255, 253, 24, 255, 254, 31, 'y'}), "xy"},
      {"negotiation of option 255", Bytes({255, 253, 255, 'k'}), "k"},
      {"subnegotiation", Bytes({255, 250, 24, 0, 'V', 'T', '1', '0', '0', 255, 240, 'o', 'k'}),
       "ok"},
      {"255 inside a subnegotiation", Bytes({255, 250, 31, 255, 255, 0, 80, 255, 240, 'z'}), "z"},
      {"two-byte commands", Bytes({255, 241, 'a', 255, 249, 'b', 255, 244, 'c'}), "abc"},
      {"CR NUL", Bytes({'\r', 0, 'x'}), "\rx"},
      {"CR LF", "\r\ny", "\ry"},
      {"CR CR LF", "\r\r\n", "\r\r"},
      {"CR then text", "\ra", "\ra"},
      {"CR then a doubled 255", Bytes({'\r', 255, 255}), Bytes({'\r', 255})},
      {"LF alone", "a\nb", "a\nb"},
      {"NUL alone", Bytes({'a', 0, 'b'}), Bytes({'a', 0, 'b'})},
  };
  return cases;
}
