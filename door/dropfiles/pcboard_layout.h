// The layout of the PCBoard records that the door reads and writes back: each field as where it
// starts and how many bytes it takes, the one place the reader and the writer both take it from.
#pragma once

#include <cstddef>

struct Field {
  size_t offset;
  size_t width;
};

namespace pcbsys {  // PCBOARD.SYS, record 1
constexpr size_t kLength = 128;
constexpr Field kDisplay{0, 2};
constexpr Field kPrinter{2, 2};
constexpr Field kPageBell{4, 2};
constexpr Field kAlarm{6, 2};
constexpr Field kExitRequest{8, 1};
constexpr Field kErrorCorrected{9, 2};
constexpr Field kGraphics{11, 1};
constexpr Field kNodeChat{12, 1};
constexpr Field kPortSpeed{13, 5};
constexpr Field kConnectSpeed{18, 5};
constexpr Field kUserRecord{23, 2};
constexpr Field kFirstName{25, 15};
constexpr Field kPassword{40, 12};
constexpr Field kLogonMinute{52, 2};
constexpr Field kMinutesUsed{54, 2};
constexpr Field kLogonClock{56, 5};
constexpr Field kMinutesAllowed{61, 2};
constexpr Field kDownloadKb{63, 2};
constexpr Field kConference{65, 1};
constexpr Field kLanguage{80, 4};
constexpr Field kFullName{84, 25};
constexpr Field kMinutesLeft{109, 2};
constexpr Field kNode{111, 1};
constexpr Field kComPort{125, 1};
}  // namespace pcbsys

namespace pcbuser {  // the board's user file, one record per user
constexpr size_t kLength = 400;
constexpr Field kCity{25, 24};
constexpr Field kDataPhone{61, 13};
constexpr Field kHomePhone{74, 13};
constexpr Field kLastCallDate{87, 6};
constexpr Field kExpertMode{98, 1};
constexpr Field kProtocol{99, 1};
constexpr Field kLastScanDate{101, 6};
constexpr Field kSecurityLevel{107, 1};
constexpr Field kTimesOn{108, 2};
constexpr Field kPageLength{110, 1};
constexpr Field kUploads{111, 2};
constexpr Field kDownloads{113, 2};
constexpr Field kComment{123, 30};
constexpr Field kMinutesToday{183, 2};
constexpr Field kExpiryDate{185, 6};
}  // namespace pcbuser

namespace userssys {                  // USERS.SYS, record 1
constexpr size_t kShortLength = 258;  // versions below 1500
constexpr size_t kLongLength = 285;   // 1500 and above: alias flag and alias added
constexpr int kLongVersion = 1500;
constexpr Field kVersion{0, 2};
constexpr Field kExitFlag{39, 1};
constexpr Field kFullName{40, 26};
constexpr Field kCity{66, 25};
constexpr Field kPassword{91, 13};
constexpr Field kDataPhone{104, 14};
constexpr Field kHomePhone{118, 14};
constexpr Field kCallClock{134, 6};
constexpr Field kExpertMode{140, 1};
constexpr Field kProtocol{141, 1};
constexpr Field kSecurityLevel{145, 2};
constexpr Field kTimesOn{147, 2};
constexpr Field kPageLength{149, 1};
constexpr Field kUploads{150, 2};
constexpr Field kDownloads{152, 2};
constexpr Field kBytesToday{154, 4};
constexpr Field kComment{158, 31};
constexpr Field kMinutesToday{220, 2};
constexpr Field kExpiryDay{222, 2};
constexpr Field kNumber226{226, 2};
constexpr Field kLong228{228, 4};
constexpr Field kLong232{232, 4};
constexpr Field kByte236{236, 1};
constexpr Field kNumber250{250, 2};
constexpr Field kMessagesLeft{254, 2};
constexpr Field kAliasFlag{258, 1};
constexpr Field kAlias{259, 26};
}  // namespace userssys
