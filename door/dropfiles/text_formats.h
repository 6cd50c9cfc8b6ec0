// The text drop files, each described once in its layout: DOOR.SYS, CALLINFO.BBS, CHAIN.TXT,
// DORINFOx.DEF, SFDOORS.DAT, USERINFO.DAT, TRIBBS.SYS and DOOR32.SYS line by line, GTUSER.BBS
// word by word; their readers and the write-backs of those the boards read back.
#pragma once

#include <string>
#include <string_view>

// Each reader sets dropFileKind first and fills the caller record from dropFilePath.
void ReadDoorSys();
void ReadCallinfoBbs();
void ReadChainTxt();
void ReadDorinfoDef();
void ReadSfdoorsDat();
void ReadUserinfoDat();
void ReadGtuserBbs();  // the port and node come from the configuration, before it
void ReadTribbsSys();

// A USERINFO.DAT visit: the DOOR.SYS beside it first, which holds the rest of the caller, then
// USERINFO.DAT over it.
void ReadUserinfoVisit();

// DOOR32.SYS: the caller, the time left, and the caller's link that lines 1 and 2 name, into
// boardLinkName. A comm type of 0 (local) with no usable handle makes the visit local. Never
// written back.
void ReadDoor32Sys();

// The caller's link that a DOOR32.SYS names, in the words of HINJO_PORT: its line 2 (the
// handle) as LinkNameOfHandle reads it, with line 4 (the board) telling whether the board has
// handled telnet. Empty when line 2 names no usable descriptor.
std::string Door32LinkName(std::string_view handleLine, std::string_view boardLine);

// The write-backs: the file rewritten whole by its layout. CHAIN.TXT, GTUSER.BBS and
// DOOR32.SYS have none.
void WriteDoorSys();
void WriteCallinfoBbs();
void WriteDorinfoDef();
void WriteSfdoorsDat();
void WriteUserinfoDat();
void WriteTribbsSys();
