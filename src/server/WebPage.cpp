/*
 * Builds the board's page as one string in memory, from the entries handed in; nothing is kept
 * between calls. The names and the board's key come from outside, so they pass through HtmlEscape
 * on their way into the markup, while ranks, scores and replay numbers are turned to text by
 * std::to_string and go in as they are. Rows follow the order of the entries and show the rank
 * each one carries: nothing is sorted, numbered or cut here.
 */
#include "server/WebPage.h"

namespace zaz::server {

// Works byte by byte, yet keeps accented names whole: no byte of a multi-byte UTF-8 character
// equals one of the five replaced here. Text must come through once only, since a second pass
// would escape the '&' that begins each entity.
std::string HtmlEscape(const std::string& text) {
  std::string out;
  // A lower bound only: each replaced character grows to four to six, and the string then
  // reallocates as needed.
  out.reserve(text.size());
  for (char c : text) {
    switch (c) {
      case '&':
        out += "&amp;";
        break;
      case '<':
        out += "&lt;";
        break;
      case '>':
        out += "&gt;";
        break;
      case '"':
        out += "&quot;";
        break;
      case '\'':
        out += "&#39;";
        break;
      default:
        out += c;
    }
  }
  return out;
}

std::string TopPage(const std::vector<boardapi::BoardEntry>& entries, const std::string& board) {
  std::string page = R"html(<!DOCTYPE html>
<html lang="fr">
<head>
<meta charset="utf-8">
<meta name="viewport" content="width=device-width, initial-scale=1">
<title>ZAZ - classement</title>
<style>
body { margin: 0; background: #0b0b1a; color: #e8f7ff; font: 18px/1.4 "DejaVu Sans", sans-serif; }
main { max-width: 640px; margin: 0 auto; padding: 32px 16px; }
h1 { color: #59f2ff; text-align: center; letter-spacing: 4px; text-shadow: 0 0 12px #59f2ff; }
table { width: 100%; border-collapse: collapse; }
th { color: #c58cff; text-align: left; border-bottom: 2px solid #c58cff; padding: 8px; }
td { padding: 8px; border-bottom: 1px solid #23234a; }
td.rank, th.rank { width: 3em; color: #ffde4d; }
td.score, th.score { text-align: right; color: #59f2ff; }
td.name { overflow-wrap: anywhere; }
td.game, th.game { text-align: right; width: 5em; }
td.game a { color: #c58cff; }
p.empty { text-align: center; color: #8888aa; }
p.rule { margin-top: 24px; font-size: 14px; color: #8888aa; }
</style>
</head>
<body>
<main>
<h1>CLASSEMENT</h1>
)html";
  if (entries.empty()) {
    page += "<p class=\"empty\">Pas encore de score.</p>\n";
  } else {
    page +=
        "<table>\n<thead><tr><th class=\"rank\">#</th><th>Joueur</th><th "
        "class=\"score\">Score</th><th class=\"game\">Partie</th></tr></thead>\n<tbody>\n";
    for (const auto& e : entries) {
      // The link is made of the board's key and a number, never of a name.
      std::string game;
      // Without a kept game the text stays empty but its cell is still written, so each row has
      // the header's four columns. A replay of 7 links to /v1/boards/KEY/replays/7.
      if (e.replay > 0)
        game = "<a href=\"/v1/boards/" + HtmlEscape(board) + "/replays/" + std::to_string(e.replay) +
               "\" download>télécharger</a>";
      page += "<tr><td class=\"rank\">" + std::to_string(e.rank) + "</td><td class=\"name\">" + HtmlEscape(e.name) +
              "</td><td class=\"score\">" + std::to_string(e.score) + "</td><td class=\"game\">" + game +
              "</td></tr>\n";
    }
    page += "</tbody>\n</table>\n";
  }
  // The rule the board ranks by, said where the scores are read.
  page +=
      "<p class=\"rule\">Chaque score est vérifié : le serveur rejoue la partie. Une seconde chance payée avec des "
      "pièces gagnées avant la partie arrête le score classé au moment où elle est achetée ; la partie continue et "
      "compte en entier sur l'appareil du joueur.</p>\n"
      "<p class=\"rule\">Chaque partie classée se télécharge et se rejoue dans le jeu : <code>zaz replay "
      "FICHIER</code>, ou directement <code>zaz replay</code> suivi de l'adresse du lien.</p>\n";
  page += "</main>\n</body>\n</html>\n";
  return page;
}

}  // namespace zaz::server
