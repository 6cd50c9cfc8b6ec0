// rankbul --html: the month's top ten, and the league's in a league, as a small web page for
// the board's web site: self-contained, without scripts, in the bulletin's colours, readable on
// a phone.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "bulletin/bulletins.h"

// A top ten as the page shows it: names and boards as their files hold them (CP437).
struct WebRow {
  std::string name;
  std::string board;  // empty on the board's own table
  double days = 0;
  double score = 0;
};
struct WebTable {
  std::string heading;  // "TANDRAL", or the league's name
  std::string title;    // the board and the month, or the month
  std::vector<WebRow> rows;
};

// Text for the page: each code as its glyph, and what HTML would read as markup as entities.
std::string HtmlText(std::string_view cp437);

// The whole page: the board's top ten, then the league's when there is one, its rows with
// their boards.
std::string WebPage(const WebTable& board, const std::optional<WebTable>& league);

// The league's top ten as league.dat holds it; nullopt without a league or a table.
std::optional<WebTable> LeagueWebTable();

// The page from the configuration, player.dat and the league's table in the current directory,
// written to `path`. Raises BulletinFailure.
void BuildWebPage(const std::string& configPath, const std::string& path);
