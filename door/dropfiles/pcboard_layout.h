#pragma once

#include <cstddef>

// Byte offsets of the PCBoard records the door reads and writes back.

namespace pcbsys {  // PCBOARD.SYS, record 1
constexpr size_t kLength = 128;
constexpr size_t kDisplay = 0;
constexpr size_t kPrinter = 2;
constexpr size_t kPageBell = 4;
constexpr size_t kAlarm = 6;
constexpr size_t kExitRequest = 8;
constexpr size_t kErrorCorrected = 9;
constexpr size_t kGraphics = 11;
constexpr size_t kNodeChat = 12;
constexpr size_t kPortSpeed = 13;
constexpr size_t kConnectSpeed = 18;
constexpr size_t kUserRecord = 23;
constexpr size_t kFirstName = 25;
constexpr size_t kPassword = 40;
constexpr size_t kLogonMinute = 52;
constexpr size_t kMinutesUsed = 54;
constexpr size_t kLogonClock = 56;
constexpr size_t kMinutesAllowed = 61;
constexpr size_t kDownloadKb = 63;
constexpr size_t kConference = 65;
constexpr size_t kLanguage = 80;
constexpr size_t kFullName = 84;
constexpr size_t kMinutesLeft = 109;
constexpr size_t kNode = 111;
constexpr size_t kComPort = 125;
}  // namespace pcbsys

namespace pcbuser {  // the board's user file, one record per user
constexpr size_t kLength = 400;
constexpr size_t kCity = 25;
constexpr size_t kDataPhone = 61;
constexpr size_t kHomePhone = 74;
constexpr size_t kLastCallDate = 87;
constexpr size_t kExpertMode = 98;
constexpr size_t kProtocol = 99;
constexpr size_t kLastScanDate = 101;
constexpr size_t kSecurityLevel = 107;
constexpr size_t kTimesOn = 108;
constexpr size_t kPageLength = 110;
constexpr size_t kUploads = 111;
constexpr size_t kDownloads = 113;
constexpr size_t kComment = 123;
constexpr size_t kMinutesToday = 183;
constexpr size_t kExpiryDate = 185;
}  // namespace pcbuser

namespace userssys {                  // USERS.SYS, record 1
constexpr size_t kShortLength = 258;  // versions below 1500
constexpr size_t kLongLength = 285;   // 1500 and above: alias flag and alias added
constexpr int kLongVersion = 1500;
constexpr size_t kVersion = 0;
constexpr size_t kExitFlag = 39;
constexpr size_t kFullName = 40;
constexpr size_t kCity = 66;
constexpr size_t kPassword = 91;
constexpr size_t kDataPhone = 104;
constexpr size_t kHomePhone = 118;
constexpr size_t kCallClock = 134;
constexpr size_t kExpertMode = 140;
constexpr size_t kProtocol = 141;
constexpr size_t kSecurityLevel = 145;
constexpr size_t kTimesOn = 147;
constexpr size_t kPageLength = 149;
constexpr size_t kUploads = 150;
constexpr size_t kDownloads = 152;
constexpr size_t kBytesToday = 154;
constexpr size_t kComment = 158;
constexpr size_t kMinutesToday = 220;
constexpr size_t kExpiryDay = 222;
constexpr size_t kNumber226 = 226;
constexpr size_t kLong228 = 228;
constexpr size_t kLong232 = 232;
constexpr size_t kByte236 = 236;
constexpr size_t kNumber250 = 250;
constexpr size_t kMessagesLeft = 254;
constexpr size_t kAliasFlag = 258;
constexpr size_t kAlias = 259;
}  // namespace userssys
