// The top ten as a web page, in the ANSI bulletin's colours.

#include "bulletin/web_page.h"

#include <algorithm>
#include <ctime>
#include <exception>

#include "bulletin/league_bulletins.h"
#include "datafiles/file_failure.h"
#include "datafiles/file_replacement.h"
#include "datafiles/items.h"
#include "datafiles/strings.h"
#include "datafiles/whole_files.h"
#include "league/config.h"
#include "league/member.h"
#include "league/month.h"
#include "platform/cp437.h"

namespace {

// Makes one self-contained HTML page from the board's top ten and, in a league, the league's.
// BuildWebPage reads the configuration and player.dat afresh, so it does not depend on what
// BuildBulletins did before it. Both tops are brought into the same WebTable form, which TableHtml
// turns into markup. Texts from the files stay in their own encoding until HtmlText converts and
// escapes them as they enter the page.
constexpr size_t kListed = 10;

// The ANSI colours the bulletin uses, as the usual VGA palette shows them.
const char* const kStyle =
    "body{margin:0;padding:12px;background:#000;color:#aaa;"
    "font-family:\"DejaVu Sans Mono\",Menlo,Consolas,monospace;font-size:16px;line-height:1.4}"
    "main{max-width:44em;margin:0 auto}"
    "h1{color:#f5f;font-size:1.5em;text-align:center;margin:.4em 0 .2em}"
    ".scoreboard{color:#f55;text-align:center;margin:0}"
    "h2{color:#55f;font-size:1.25em;text-align:center;margin:.6em 0 .1em}"
    ".when{color:#55f;text-align:center;margin:0 0 .6em}"
    "table{width:100%;border-collapse:collapse;margin-bottom:1.5em}"
    "th{color:#fff;text-align:left;font-weight:bold;border-bottom:1px solid #555;padding:2px 4px}"
    "td{padding:2px 4px;vertical-align:top}"
    ".place{color:#aaa;text-align:right;width:2em}"
    ".name{color:#5ff;overflow-wrap:anywhere}"
    ".board{color:#f5f;overflow-wrap:anywhere}"
    ".days{color:#0aa;text-align:right}"
    ".score{color:#5f5;text-align:right}"
    ".none{color:#aaa;text-align:center}"
    "th.days,th.score,th.place{color:#fff}"
    "@media (max-width:30em){body{font-size:14px;padding:6px}}";

std::string Number(double value) {
  return TrimLeft(NumberText(value));
}

// The flag decides on the BOARD heading and on the board cells alike, so each row has as many
// cells as the heading: four without boards, five with them. The class names must match those in
// kStyle.
std::string TableHtml(const WebTable& table, bool boards) {
  std::string html = "<h2>" + HtmlText(table.heading) + "</h2>\n<p class=\"when\">" +
                     HtmlText(table.title) + "</p>\n";
  // Without rows the heading and title still appear, with a sentence in place of the table.
  if (table.rows.empty()) return html + "<p class=\"none\">No one has played yet.</p>\n";
  html += "<table>\n<tr><th class=\"place\">#</th><th>NAME</th>";
  if (boards) html += "<th>BOARD</th>";
  html += "<th class=\"days\">DAYS</th><th class=\"score\">SCORE</th></tr>\n";
  // The board's rows come from ReadTopTen and are ten at most, but LeagueWebTable copies every
  // entry of its table, so the limit is needed here.
  const size_t n = std::min(table.rows.size(), kListed);
  for (size_t i = 0; i < n; ++i) {
    const WebRow& row = table.rows[i];
    // The place is the position in the list, so equal scores still get different places.
    html += "<tr><td class=\"place\">" + std::to_string(i + 1) + "</td><td class=\"name\">" +
            HtmlText(row.name) + "</td>";
    if (boards) html += "<td class=\"board\">" + HtmlText(row.board) + "</td>";
    html += "<td class=\"days\">" + Number(row.days) + "</td><td class=\"score\">" +
            Number(row.score) + "</td></tr>\n";
  }
  return html + "</table>\n";
}

// A date that MonthOfDate cannot turn into a month is shown as it stands, so the title is not left
// without its date.
std::string MonthTitle(const std::string& fileDate) {
  const std::optional<Month> month = MonthOfDate(fileDate);
  return month ? MonthName(*month) : fileDate;
}

}  // namespace

std::string HtmlText(std::string_view cp437) {
  std::string html;
  // Works byte by byte on the converted text. That suits UTF-8, which the page declares: the bytes
  // of a character beyond ASCII are all above 127 and cannot match a case below. Escaping happens
  // once, so text that already went through here must not be passed in again.
  for (const char ch : GlyphText(cp437)) {
    switch (ch) {
      case '&':
        html += "&amp;";
        break;
      case '<':
        html += "&lt;";
        break;
      case '>':
        html += "&gt;";
        break;
      case '"':
        html += "&quot;";
        break;
      case '\'':
        html += "&#39;";
        break;
      default:
        html += ch;
    }
  }
  return html;
}

std::string WebPage(const WebTable& board, const std::optional<WebTable>& league) {
  std::string html =
      "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n"
      "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n"
      "<title>" +
      HtmlText(board.title) + " - Tandral's top ten</title>\n<style>" + kStyle +
      "</style>\n</head>\n<body>\n<main>\n<h1>TOP TEN</h1>\n"
      "<p class=\"scoreboard\">-=-=&nbsp;SCOREBOARD&nbsp;=-=-</p>\n";
  html += TableHtml(board, false);
  // Without a league the second table is left out altogether, heading included.
  if (league) html += TableHtml(*league, true);
  return html + "</main>\n</body>\n</html>\n";
}

// Tells two cases apart: no usable configuration gives nullopt and no league section, while a
// league without a table gives a section without rows.
std::optional<WebTable> LeagueWebTable() {
  std::optional<LeagueConfig> config;
  try {
    config = ReadLeagueConfig();
  } catch (const std::exception&) {
    // The page goes on without the league. In rankbul's main the league's work has read the same
    // configuration before this and printed the reason if that failed.
    return std::nullopt;
  }
  if (!config) return std::nullopt;
  const std::optional<LeagueTable> table = ReadCurrentTable(*config, std::time(nullptr));
  WebTable web{config->league, "no table from the hub yet", {}};
  // The title set above then tells the reader why the section is empty.
  if (!table) return web;
  web.title = "the league's top ten, " + MonthName(table->month);
  for (const TableEntry& entry : table->entries) {
    web.rows.push_back({entry.name, entry.board, static_cast<double>(entry.days),
                        static_cast<double>(entry.score)});
  }
  return web;
}

void BuildWebPage(const std::string& configPath, const std::string& path) {
  const std::optional<std::string> configuration = ReadWholeFile(configPath);
  if (!configuration) throw BulletinFailure("cannot read the configuration file " + configPath);
  const std::vector<std::string> lines = SplitLines(*configuration);
  // The second line of the configuration serves as the board's name. A file of one line, or a
  // blank second line, leaves it empty.
  const std::string boardName = lines.size() > 1 ? TrimBlanks(lines[1]) : "";
  WebTable board{"TANDRAL", boardName, {}};
  try {
    PlayerFileReader playerFile(kPlayerFile);
    // The title already holds the board's name, and the dash is added only after a name. "Owl"
    // gives "Owl - " and the month; an empty name gives the month alone.
    board.title += (boardName.empty() ? "" : " - ") + MonthTitle(playerFile.FileDate());
    for (const BulletinEntry& entry : ReadTopTen(playerFile)) {
      board.rows.push_back({entry.name, "", entry.daysPlayed, entry.monthScore});
    }
  } catch (const MonthFileFailure& failure) {
    // Covers opening the file and reading its date; ReadTopTen's own failures are already
    // BulletinFailure and pass through unchanged.
    throw BulletinFailure(failure.what());
  }
  try {
    // The page is built in full before ReplaceFile is called, so a failure while building it
    // leaves the old page alone.
    ReplaceFile(path, WebPage(board, LeagueWebTable()));
  } catch (const FileFailure& failure) {
    throw BulletinFailure(failure.what());
  }
}
