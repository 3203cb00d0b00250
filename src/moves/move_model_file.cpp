/*
 * Turns a move model into line-based text closed by a checksum, and back. Writing refuses names
 * that would break the layout, then encodes the whole text and hands it over in one piece. Reading
 * verifies the checksum first, then takes the lines strictly in order: the header's totals bound
 * the counts accepted in the feature lines, so it has to be parsed before them. Parsing works on
 * views into the caller's bytes and fills a local model, which replaces the caller's only once
 * every line has passed.
 */
#include "moves/move_model_file.h"

#include <algorithm>
#include <charconv>
#include <cinttypes>
#include <cmath>
#include <cstdio>

#include "common/checksum.h"

namespace gowb::moves {

namespace {

constexpr const char* MAGIC = "gowb moves 1";
// Inclusive bound on the feature count, ids and groups read from a file; it keeps the later
// narrowing of a group to int lossless.
constexpr long long MAX_FEATURES = 4000000;

// 17 significant digits are enough for any finite double to read back as the same value.
std::string real17(double v) {
  char buf[40];
  std::snprintf(buf, sizeof buf, "%.17g", v);
  return buf;
}

// The source path on one line: backslash, tab and line breaks escaped.
std::string escape(const std::string& s) {
  std::string out;
  for (char c : s) {
    if (c == '\\') out += "\\\\";
    else if (c == '\n') out += "\\n";
    else if (c == '\r') out += "\\r";
    else if (c == '\t') out += "\\t";
    else out += c;
  }
  return out;
}

// Inverse of escape. A lone backslash at the end or an unknown escape fails, leaving `out` partly
// filled. Because backslashes are doubled on writing, C:\new is stored as C:\\new and its \n is
// not mistaken for a line break.
bool unescape(std::string_view s, std::string& out) {
  out.clear();
  for (std::size_t i = 0; i < s.size(); ++i) {
    if (s[i] != '\\') {
      out += s[i];
      continue;
    }
    if (++i >= s.size()) return false;
    const char c = s[i];
    if (c == '\\') out += '\\';
    else if (c == 'n') out += '\n';
    else if (c == 'r') out += '\r';
    else if (c == 't') out += '\t';
    else return false;
  }
  return true;
}

// The cast matters where char is signed: bytes from 0x80 up, as in UTF-8 names, would otherwise be
// negative and count as control characters. Spaces pass.
bool goodName(std::string_view s) {
  return !s.empty() && std::none_of(s.begin(), s.end(), [](char c) { return (unsigned char)c < 0x20 || c == 0x7f; });
}

// Keeps empty pieces: n separators give n + 1 views, and an empty input gives one empty view.
// Callers can therefore catch doubled or missing separators by the number of pieces. The views
// point into `s`, which must outlive them.
std::vector<std::string_view> splitOn(std::string_view s, char sep) {
  std::vector<std::string_view> out;
  for (std::size_t start = 0;;) {
    const std::size_t at = s.find(sep, start);
    out.push_back(s.substr(start, at == std::string_view::npos ? std::string_view::npos : at - start));
    if (at == std::string_view::npos) return out;
    start = at + 1;
  }
}

// Accepts the text only if the number uses all of it and lies in lo .. hi, both included. `v` may
// already be overwritten when the range check fails, so callers must not use it after false.
template <typename Int>
bool wholeIn(std::string_view s, Int lo, Int hi, Int& v) {
  const auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
  return ec == std::errc() && p == s.data() + s.size() && !s.empty() && v >= lo && v <= hi;
}

// from_chars also parses "inf" and "nan", hence the finite check.
bool realIn(std::string_view s, double& v) {
  const auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
  return ec == std::errc() && p == s.data() + s.size() && !s.empty() && std::isfinite(v);
}

// Reads "KEY value" fields of a header line: `keys` in order, each followed by one value.
bool fields(std::string_view line, const std::vector<std::string_view>& keys, std::vector<std::string_view>& values) {
  const std::vector<std::string_view> parts = splitOn(line, ' ');
  // Four keys need exactly eight pieces, so a double space, which adds an empty piece, is refused.
  if (parts.size() != 2 * keys.size()) return false;
  values.clear();
  for (std::size_t k = 0; k < keys.size(); ++k) {
    if (parts[2 * k] != keys[k]) return false;
    values.push_back(parts[2 * k + 1]);
  }
  return true;
}

struct Lines {
  std::vector<std::string_view> lines;
  std::size_t next = 0;
  bool take(std::string_view& line) {
    if (next >= lines.size()) return false;
    line = lines[next++];
    return true;
  }
};

bool readHeader(Lines& in, MoveModel& m, std::string& why) {
  std::string_view line;
  std::vector<std::string_view> v;
  // The comma expression stores the reason in `why` and then returns false; the same form is used
  // for the other failures here.
  if (!in.take(line) || line != MAGIC) return why = "not a move model file (no '" + std::string(MAGIC) + "' line)", false;
  if (!in.take(line) || !line.starts_with("feature-set ") || !goodName(line.substr(12)))
    return why = "line 2 is not the feature set", false;
  m.featureSet = std::string(line.substr(12));
  if (!in.take(line) || !line.starts_with("source ") || !unescape(line.substr(7), m.source))
    return why = "line 3 is not the source", false;
  long long first = 0, end = 0, k0 = 0, k1 = 0, iter = 0, conv = 0;
  // The checks run left to right, and each range's start, once parsed, is the lower bound of its
  // end: "games 10 end 5" fails because 5 < 10.
  if (!in.take(line) || !fields(line, {"games", "end", "moves", "to"}, v) || !wholeIn(v[0], 0LL, 1LL << 40, first) ||
      !wholeIn(v[1], first, 1LL << 40, end) || !wholeIn(v[2], 0LL, 100000LL, k0) || !wholeIn(v[3], k0, 100000LL, k1))
    return why = "line 4 is not the training range", false;
  m.firstGame = first, m.endGame = end, m.firstMove = int(k0), m.lastMove = int(k1);
  // Candidates cannot be fewer than positions, since a position holds at least the move played. A
  // sum of log probabilities cannot exceed 0.
  if (!in.take(line) ||
      !fields(line, {"positions", "candidates", "iterations", "converged", "loglikelihood"}, v) ||
      !wholeIn(v[0], 0LL, 1LL << 50, m.positions) || !wholeIn(v[1], m.positions, 1LL << 55, m.candidates) ||
      !wholeIn(v[2], 0LL, 1000000LL, iter) || !wholeIn(v[3], 0LL, 1LL, conv) || !realIn(v[4], m.logLikelihood) ||
      m.logLikelihood > 0)
    return why = "line 5 is not the fit", false;
  m.iterations = int(iter), m.converged = conv == 1;
  return true;
}

// The id must equal the line's place, so a feature's index in `features` is its id. Wins are
// bounded by the model's positions, candidates by the feature's own wins below and the model's
// total above. A tab inside a name would make a seventh piece and fail the count.
bool readFeature(std::string_view line, long long id, MoveModel& m, std::string& why) {
  const std::vector<std::string_view> p = splitOn(line, '\t');
  MoveModelFeature f;
  long long gotId = -1, group = -1;
  const std::string where = "feature line " + std::to_string(id);
  if (p.size() != 6 || !wholeIn(p[0], 0LL, MAX_FEATURES, gotId) || gotId != id)
    return why = where + " is not the line of feature " + std::to_string(id), false;
  if (!wholeIn(p[1], 0LL, MAX_FEATURES, group) || !realIn(p[2], f.strength) || !(f.strength > 0) ||
      !wholeIn(p[3], 0LL, m.positions, f.wins) || !wholeIn(p[4], f.wins, m.candidates, f.candidates) ||
      !goodName(p[5]))
    return why = where + " has a value out of range", false;
  f.group = int(group);
  f.name = std::string(p[5]);
  m.features.push_back(std::move(f));
  return true;
}

}  // namespace

// Does no validation: names holding separators would give text that cannot be read back, which is
// why writeMoveModel checks them first. The source needs no check because it is escaped.
std::string encodeMoveModel(const MoveModel& m) {
  std::string out = std::string(MAGIC) + "\n";
  out += "feature-set " + m.featureSet + "\n";
  out += "source " + escape(m.source) + "\n";
  out += "games " + std::to_string(m.firstGame) + " end " + std::to_string(m.endGame) + " moves " +
         std::to_string(m.firstMove) + " to " + std::to_string(m.lastMove) + "\n";
  out += "positions " + std::to_string(m.positions) + " candidates " + std::to_string(m.candidates) + " iterations " +
         std::to_string(m.iterations) + " converged " + (m.converged ? "1" : "0") + " loglikelihood " +
         real17(m.logLikelihood) + "\n";
  out += "features " + std::to_string(m.features.size()) + "\n";
  for (std::size_t i = 0; i < m.features.size(); ++i) {
    const MoveModelFeature& f = m.features[i];
    out += std::to_string(i) + "\t" + std::to_string(f.group) + "\t" + real17(f.strength) + "\t" +
           std::to_string(f.wins) + "\t" + std::to_string(f.candidates) + "\t" + f.name + "\n";
  }
  // Covers every byte before this line, including the preceding newline; the zero-padded form lets
  // the reader compare the line as text.
  char sum[40];
  std::snprintf(sum, sizeof sum, "checksum %016" PRIx64 "\n", checksum64(out));
  return out + sum;
}

bool decodeMoveModel(std::string_view bytes, const std::string& name, MoveModel& model, std::string& error) {
  auto fail = [&](const std::string& why) {
    error = name + ": " + why;
    return false;
  };
  // Starting at size - 2 skips the final newline and finds the one before the last line. For
  // "x\ny\n" the search starts at index 2 and finds index 1: the body is "x\n", the last line
  // "y\n".
  const std::size_t tail = bytes.size() >= 2 ? bytes.rfind('\n', bytes.size() - 2) : std::string_view::npos;
  if (bytes.empty() || bytes.back() != '\n' || tail == std::string_view::npos) return fail("cut short (no checksum line)");
  const std::string_view body = bytes.substr(0, tail + 1);
  char want[40];
  std::snprintf(want, sizeof want, "checksum %016" PRIx64 "\n", checksum64(body));
  if (bytes.substr(tail + 1) != want) return fail("damaged: its checksum does not match its bytes");
  // The body's last newline is dropped first, or the split would add an empty line and upset the
  // feature count below.
  Lines in{splitOn(body.substr(0, body.size() - 1), '\n')};
  MoveModel m;
  std::string why;
  if (!readHeader(in, m, why)) return fail(why);
  std::string_view line;
  long long n = 0;
  if (!in.take(line) || !line.starts_with("features ") || !wholeIn(line.substr(9), 0LL, MAX_FEATURES, n))
    return fail("line 6 is not the feature count");
  // An exact match means surplus lines are refused too, not silently ignored.
  if (std::size_t(n) != in.lines.size() - in.next) return fail("holds another number of feature lines than it says");
  for (long long id = 0; id < n; ++id)
    if (!in.take(line) || !readFeature(line, id, m, why)) return fail(why);
  model = std::move(m);
  return true;
}

FileStatus writeMoveModel(const std::string& path, const MoveModel& model) {
  for (const MoveModelFeature& f : model.features)
    if (!goodName(f.name) || f.name.find('\t') != std::string::npos)
      return FileStatus{path + ": feature name '" + f.name + "' cannot be written"};
  if (!goodName(model.featureSet) || model.featureSet.find(' ') != std::string::npos)
    return FileStatus{path + ": feature set '" + model.featureSet + "' cannot be written"};
  return writeFileAtomic(path, encodeMoveModel(model));
}

bool readMoveModel(const std::string& path, MoveModel& model, std::string& error) {
  const FileRead read = readFile(path);
  if (!read) {
    error = read.error;
    return false;
  }
  return decodeMoveModel(read.bytes, path, model, error);
}

// Returns an empty string when the model fits. Names are compared index by index because strengths
// are looked up by feature id, so the same names in another order are a mismatch. The size check
// must precede the loop, which indexes both lists.
std::string moveModelMismatch(const MoveModel& model, const std::string& path, const std::string& featureSet,
                              const std::vector<std::string>& names) {
  if (model.featureSet != featureSet)
    return path + ": learned with features '" + model.featureSet + "', not with this program's '" + featureSet +
           "'; learn it again";
  if (model.features.size() != names.size())
    return path + ": holds " + std::to_string(model.features.size()) + " features, this program's set " +
           std::to_string(names.size()) + "; learn it again";
  for (std::size_t i = 0; i < names.size(); ++i)
    if (model.features[i].name != names[i])
      return path + ": feature " + std::to_string(i) + " is '" + model.features[i].name + "', not '" + names[i] +
             "'; learn it again";
  return "";
}

// Strongest first; the stable sort keeps equal strengths in id order, so strengths 1, 3, 1 give 1,
// 0, 2.
std::vector<int> featuresByStrength(const MoveModel& model) {
  std::vector<int> order(model.features.size());
  for (std::size_t i = 0; i < order.size(); ++i) order[i] = int(i);
  std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
    return model.features[std::size_t(a)].strength > model.features[std::size_t(b)].strength;
  });
  return order;
}

}  // namespace gowb::moves
