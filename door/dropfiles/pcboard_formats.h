// The PCBoard drop files: PCBOARD.SYS, USERS.SYS, PCBOARD.DAT and the caller's record in the
// board's user file, each record described once in its table (door/dropfiles/record_layout.h),
// with their readers and write-backs.
#pragma once

// PCBOARD.SYS, PCBOARD.DAT and the user record; dropFileKind 1.
void ReadPcboardSys();
// PCBOARD.SYS from the same directory, PCBOARD.DAT, the user record and USERS.SYS;
// dropFileKind 2.
void ReadUsersSys();
// PCBOARD.DAT, where the board's user file is and whether it asks for an exit; used by both.
void ReadPcboardDat();

// The write-backs compute every record before writing any, so a value that cannot be stored
// ends the exit with the board's files as they were. PCBOARD.SYS: the user record and the
// PCBOARD.SYS record. USERS.SYS: the user record, the PCBOARD.SYS beside it (without the
// language) and the USERS.SYS record.
void WritePcboardSys();
void WriteUsersSys();
