// The drop-file kinds and the readers' locations, which the table of formats and each format's
// reader and write-back share.
#pragma once

// Drop-file kinds, as Caller().dropFileKind holds them.
namespace dropkind {
constexpr int kNone = 0;
constexpr int kPcboardSys = 1;
constexpr int kUsersSys = 2;
constexpr int kDoorSys = 3;
constexpr int kCallinfoBbs = 4;
constexpr int kChainTxt = 5;
constexpr int kDorinfoDef = 6;
constexpr int kSfdoorsDat = 7;
constexpr int kUserinfoDat = 8;
constexpr int kGtuserBbs = 9;
constexpr int kTribbsSys = 10;
constexpr int kDoor32Sys = 11;
}  // namespace dropkind

// Where a drop-file failure happened, as the error log names it: each reader's code.
namespace droploc {
constexpr int kPcboardSys = 50;
constexpr int kUsersSys = 0;  // the format has no code of its own
constexpr int kDoorSys = 30;
constexpr int kCallinfoBbs = 20;
constexpr int kChainTxt = 130;
constexpr int kDorinfoDef = 40;
constexpr int kSfdoorsDat = 120;
constexpr int kUserinfoDat = 75;
constexpr int kGtuserBbs = 45;
constexpr int kTribbsSys = 73;
constexpr int kDoor32Sys = 32;
}  // namespace droploc
