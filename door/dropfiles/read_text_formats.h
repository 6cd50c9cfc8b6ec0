// The readers of the text drop files, one per format: each line of the file to its field of
// the caller record.
#pragma once

// Each sets dropFileKind first and fills the caller record from dropFilePath.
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
