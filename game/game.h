#pragma once

#include <string>
#include <vector>

#include "game/records.h"

// Start-up, intro, menu and the one way out.
[[noreturn]] void StartGame(const std::vector<std::string>& arguments);
void ShowIntro();
void WaitAnyKey(int row);
[[noreturn]] void MainMenu();
[[noreturn]] void LeaveGame();

// Player and score files.
void ReadPlayerHeader();
void LoadScoreFiles();
void SavePlayerFile();

// Monthly maintenance and the score screen.
void CheckMonthlyMaintenance();
void MonthlyMaintenance();
void ShowScores();

// Deck and deals.
void GenerateDealSet();
// Makes the files of the month's set that are missing; those there are stay as they are.
void CompleteDealSet();
Deal LoadDeal(int daysPlayed, int hand);

// Eligibility and turns.
[[noreturn]] void EnterPlay();
[[noreturn]] void PlayDays();
int DaysInMonth();
// Puts the caller's record back as it was when play was entered, so that a visit the door
// had to end before any play counted does not use up the caller's day.
void GiveBackTheDay();

// One hand.
void PlayHand(int daysPlayed, int hand);
