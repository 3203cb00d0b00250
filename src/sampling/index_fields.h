// The fields of a line of OUT/index.tsv, in their order, and their names in messages and in the
// expressions of --games-where. Readers find a field by these constants only, so a field added
// later takes its place here and nowhere else.
#pragma once

namespace gowb {

enum IndexField : int {
  INDEX_K,           // the game's number, as in its file names
  INDEX_PATH,        // the source
  INDEX_GAME,        // the game's place in its source
  INDEX_MOVES,       // moves of the main line, passes included
  INDEX_WINNER,      // B or W
  INDEX_BLACK,       // PB
  INDEX_WHITE,       // PW
  INDEX_HASH,        // the game's hash (read as text, whatever it holds)
  INDEX_HANDICAP,    // HA, or the number of Black's setup stones when there is no HA
  INDEX_KOMI,        // KM
  INDEX_BLACK_RANK,  // BR
  INDEX_WHITE_RANK,  // WR
  INDEX_RESULT,      // RE as written
  INDEX_DATE,        // DT
  INDEX_RULES,       // RU
  INDEX_FIELDS       // the number of fields a line of this version has
};

// An index written before the game's facts were kept has the fields k .. white only.
constexpr int INDEX_FIELDS_WITHOUT_FACTS = INDEX_HASH;

constexpr const char* INDEX_FIELD_NAMES[INDEX_FIELDS] = {
    "k",    "path", "game",     "moves", "winner",     "black",      "white",  "hash",
    "handicap", "komi", "black-rank", "white-rank", "result", "date", "rules"};

}  // namespace gowb
