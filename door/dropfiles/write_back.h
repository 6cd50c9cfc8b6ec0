// The write-back of the drop file at exit, one writer per format that the board reads again,
// into the file the reader found.
#pragma once

void WritePcboardSys();
void WriteUsersSys();
void WriteDoorSys();
void WriteCallinfoBbs();
void WriteDorinfoDef();
void WriteSfdoorsDat();
void WriteUserinfoDat();
void WriteTribbsSys();
