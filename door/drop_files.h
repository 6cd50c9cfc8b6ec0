#pragma once

#include <string>

// Readers: each sets dropFileKind first and fills the caller record from dropFilePath.
bool CheckDropFile(const std::string& path, int code);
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

// Write-back at exit.
void WritePcboardSys();
void WriteUsersSys();
void WriteDoorSys();
void WriteCallinfoBbs();
void WriteDorinfoDef();
void WriteSfdoorsDat();
void WriteUserinfoDat();
void WriteTribbsSys();

