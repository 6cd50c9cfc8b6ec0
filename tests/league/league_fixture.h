// Boards of a league for the tests: keys, configurations, a hub and two members in folders of
// one temporary directory, and a stand-in for the mailer that carries the attached files.
#pragma once

#include <unistd.h>

#include <ctime>
#include <filesystem>
#include <string>
#include <vector>

#include "common/work_dir.h"
#include "datafiles/strings.h"
#include "datafiles/whole_files.h"
#include "league/config.h"
#include "league/outbound.h"
#include "league/packets.h"

namespace league_test {

// 00 01 02 ... 1f, and the same run from another start for the members.
inline std::string KeyHex(int first) {
  std::string hex;
  for (int i = 0; i < 32; ++i) {
    static constexpr char kDigits[] = "0123456789abcdef";
    const int byte = (first + i) & 0xff;
    hex += kDigits[byte >> 4];
    hex += kDigits[byte & 15];
  }
  return hex;
}
inline const std::string kLeagueKey = KeyHex(0);
inline const std::string kKey101 = KeyHex(0x20);
inline const std::string kKey102 = KeyHex(0x40);
inline const std::string kKeyHub = KeyHex(0x60);

inline SecretKey Key(const std::string& hex) {
  return *ParseKeyHex(hex);
}
// The signing key of a seed above, and its public half in hex.
inline SigningKey Signer(const std::string& seedHex) {
  return SigningKeyOf(Key(seedHex));
}
inline std::string PublicHex(const std::string& seedHex) {
  return PublicKeyHex(Signer(seedHex).publicKey);
}

// A moment of the machine's local time.
inline std::time_t LocalTime(int year, int month, int day, int hour, int minute = 0,
                             int second = 0) {
  std::tm when{};
  when.tm_year = year - 1900;
  when.tm_mon = month - 1;
  when.tm_mday = day;
  when.tm_hour = hour;
  when.tm_min = minute;
  when.tm_sec = second;
  when.tm_isdst = -1;
  return std::mktime(&when);
}

inline FtnAddress Address(const char* text) {
  return *ParseAddress(text);
}

// A board's signed packet as the hub passes it on.
struct BoardPacket {
  const char* address;
  std::string seed;
  std::string board;
  std::vector<PlayerScore> players;
  std::uint64_t sequence = 1;
};

// A table of the hub 21:1/100 (key kKeyHub) of those packets, as a member takes it.
inline std::string HubTableText(const char* recipient, Month month, std::uint64_t sequence,
                                const std::vector<BoardPacket>& boards) {
  LeagueTable table;
  table.league = "Tandral Cup";
  table.hub = Address("21:1/100");
  table.month = month;
  table.sequence = sequence;
  table.recipient = Address(recipient);
  std::vector<ScorePacket> packets;
  for (const BoardPacket& board : boards) {
    const ScorePacket packet{
        "Tandral Cup", Address(board.address), month, board.sequence, board.players, {}, ""};
    table.packets.push_back(ScorePacketText(packet, Signer(board.seed)));
    table.members.push_back(
        {Address(board.address), board.board, Signer(board.seed).publicKey, ""});
    packets.push_back(packet);
  }
  table.entries = EntriesOf(packets, [&](const FtnAddress& address) {
    for (const TableMember& member : table.members) {
      if (member.address == address) return member.board;
    }
    return std::string();
  });
  return LeagueTableText(table, Signer(kKeyHub));
}

inline std::string MemberConfigText(const std::string& root, const std::string& address,
                                    const std::string& key) {
  return "# a member\n"
         "league    Tandral Cup\n"
         "leaguekey " +
         kLeagueKey +
         "\n"
         "address   " +
         address +
         "\n"
         "board     Board " +
         address +
         "\n"
         "hub       21:1/100\n"
         "secretkey " +
         key +
         "\n"
         "hubkey    " +
         PublicHex(kKeyHub) +
         "\n"
         "outbound  " +
         root +
         "/outbound\n"
         "inbound   " +
         root + "/inbound\n";
}

inline std::string HubConfigText(const std::string& root) {
  return "league    Tandral Cup\n"
         "leaguekey " +
         kLeagueKey +
         "\n"
         "address   21:1/100\n"
         "board     The Hub\n"
         "hub       21:1/100\n"
         "secretkey " +
         kKeyHub +
         "\n"
         "outbound  " +
         root +
         "/outbound\n"
         "inbound   " +
         root +
         "/inbound\n"
         "member    21:1/101 " +
         PublicHex(kKey101) +
         " The Card Table\n"
         "member    21:1/102 " +
         PublicHex(kKey102) + " Night Owl BBS\n";
}

// A board's door directory with the mailer's folders in it.
struct Board {
  std::string root;
  LeagueConfig config;
};

inline Board MakeBoard(const std::filesystem::path& root, const std::string& configText) {
  std::filesystem::create_directories(root / "outbound");
  std::filesystem::create_directories(root / "inbound");
  return {root.string(), ParseLeagueConfig(configText)};
}

// Runs `work` with the board's directory as the working directory.
template <typename Work>
auto AtBoard(const Board& board, Work work) {
  const std::filesystem::path before = std::filesystem::current_path();
  std::filesystem::current_path(board.root);
  struct Back {
    std::filesystem::path path;
    ~Back() { std::filesystem::current_path(path); }
  } back{before};
  return work();
}

// What the mailer does in a session from `from` to `to`: every file the flow file lists goes
// to the other board's inbound ("^": deleted here), and the flow file goes.
inline int Carry(const Board& from, const Board& to) {
  const NodeOutbound node =
      OutboundOf(from.config.outbound, from.config.address.zone, to.config.address);
  const std::optional<std::string> flow = ReadWholeFile(node.flowFile);
  if (!flow) return 0;
  int carried = 0;
  for (const std::string& line : SplitLines(*flow)) {
    const std::string path = line.substr(line.front() == '^' ? 1 : 0);
    const std::filesystem::path target =
        std::filesystem::path(to.config.inbound) / std::filesystem::path(path).filename();
    std::filesystem::copy_file(path, target);
    if (line.front() == '^') std::filesystem::remove(path);
    ++carried;
  }
  std::filesystem::remove(node.flowFile);
  return carried;
}

inline std::vector<std::string> FilesIn(const std::string& folder) {
  std::vector<std::string> names;
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
    names.push_back(entry.path().filename().string());
  }
  std::sort(names.begin(), names.end());
  return names;
}

}  // namespace league_test
