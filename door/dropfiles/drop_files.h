#pragma once

#include <string>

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
}  // namespace droploc

// True when the path (in any case) names an existing file. Otherwise shows "Error reading
// System File!!" and ends through the error reporter with error 53 at location `code`.
bool CheckDropFile(const std::string& path, int code);

// Readers: each sets dropFileKind first and fills the caller record from dropFilePath.
void ReadPcboardSys();
void ReadUsersSys();
void ReadPcboardDat();
void ReadDoorSys();
void ReadCallinfoBbs();
void ReadChainTxt();
void ReadDorinfoDef();
void ReadSfdoorsDat();
void ReadUserinfoDat();
void ReadGtuserBbs();
void ReadTribbsSys();

// Write-back at exit, into the file the reader found.
void WritePcboardSys();
void WriteUsersSys();
void WriteDoorSys();
void WriteCallinfoBbs();
void WriteDorinfoDef();
void WriteSfdoorsDat();
void WriteUserinfoDat();
void WriteTribbsSys();
