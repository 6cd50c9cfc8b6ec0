// The PCBoard readers: PCBOARD.SYS and USERS.SYS with the board's PCBOARD.DAT and user record,
// kept apart from the text formats because they read fixed binary records.
#pragma once

// Each sets dropFileKind first and fills the caller record from dropFilePath; the record images
// are kept in the caller record for the write-back.
void ReadPcboardSys();
void ReadUsersSys();
// The board's PCBOARD.DAT ($PCBDAT, or the file beside the drop file): the user file's path and
// the exit request that the board asks for.
void ReadPcboardDat();
