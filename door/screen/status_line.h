// The sysop's status and help lines on rows 24 and 25 of the local console.
#pragma once

void StatusLine();
void HelpLine();
