#define PCRE2_CODE_UNIT_WIDTH 8
#include "platform/regex/regex.h"

#include <pcre2.h>

#include <map>
#include <utility>

namespace lanteva::regex {

namespace {

// Generous for any real page, small enough that a catastrophic pattern
// gives up within milliseconds.
constexpr std::uint32_t kMatchLimit = 1'000'000;
constexpr std::uint32_t kDepthLimit = 10'000;
constexpr std::uint32_t kHeapLimitKiB = 20'000;
// The JIT counts fewer steps than the interpreter for the same search (half
// as many for a lazy ".+?"), so it gives up well before the interpreter
// would; the interpreter then decides, and a search the interpreter gives
// up on is not completed by the JIT.
constexpr std::uint32_t kJitMatchLimit = kMatchLimit / 10;

struct CompileContextDeleter {
  void operator()(pcre2_compile_context* c) const { pcre2_compile_context_free(c); }
};
struct MatchContextDeleter {
  void operator()(pcre2_match_context* c) const { pcre2_match_context_free(c); }
};
struct MatchDataDeleter {
  void operator()(pcre2_match_data* d) const { pcre2_match_data_free(d); }
};

std::unique_ptr<pcre2_match_context, MatchContextDeleter> context_with(std::uint32_t match_limit) {
  std::unique_ptr<pcre2_match_context, MatchContextDeleter> made(pcre2_match_context_create(nullptr));
  pcre2_set_match_limit(made.get(), match_limit);
  pcre2_set_depth_limit(made.get(), kDepthLimit);
  pcre2_set_heap_limit(made.get(), kHeapLimitKiB);
  return made;
}

pcre2_match_context* limits() {
  thread_local const auto context = context_with(kMatchLimit);
  return context.get();
}

// The JIT ignores the depth and heap limits.
pcre2_match_context* jit_limits() {
  thread_local const auto context = context_with(kJitMatchLimit);
  return context.get();
}

// One search's end: a match, none, or a limit hit.
struct Search {
  enum Outcome { found, none, gave_up } outcome = none;
  Match match;
};

// The JIT keeps no heap frames in the match data, so one block per thread
// serves every JIT search; only the offsets of the whole match are read.
pcre2_match_data* jit_match_data() {
  thread_local std::unique_ptr<pcre2_match_data, MatchDataDeleter> data(pcre2_match_data_create(1, nullptr));
  return data.get();
}

// PCRE2 10.42's JIT, with invalid UTF allowed, lets \S, \W and \D (outside
// a class) match no character beyond ASCII, where the interpreter matches
// them all. A pattern that may hold one is left to the interpreter; an
// escaped backslash before the letter does not count.
bool jit_matches_like_interpreter(std::string_view pattern) {
  for (std::size_t i = 0; i + 1 < pattern.size(); ++i) {
    if (pattern[i] != '\\') continue;
    const char escaped = pattern[++i];
    if (escaped == 'S' || escaped == 'W' || escaped == 'D') return false;
  }
  return true;
}

}  // namespace

struct Pattern::Compiled {
  pcre2_code* code = nullptr;
  bool jitted = false;
  Compiled(pcre2_code* c, std::string_view pattern) : code(c) {
    // Compiled once per thread and matched for every article of a run.
    jitted = jit_matches_like_interpreter(pattern) && pcre2_jit_compile(code, PCRE2_JIT_COMPLETE) == 0;
  }
  ~Compiled() { pcre2_code_free(code); }
  Compiled(const Compiled&) = delete;
  Compiled& operator=(const Compiled&) = delete;

  Search search(std::string_view subject, std::size_t start) const {
    const auto* text = reinterpret_cast<PCRE2_SPTR>(subject.data());
    if (jitted) {
      // The JIT runs on its default 32 KiB stack; when it gives up, the
      // interpreter decides under its own limits, as without the JIT.
      pcre2_match_data* data = jit_match_data();
      const int result = pcre2_match(code, text, subject.size(), start, 0, data, jit_limits());
      if (result != PCRE2_ERROR_MATCHLIMIT && result != PCRE2_ERROR_JIT_STACKLIMIT) return outcome(result, data);
    }
    // Fresh match data: the interpreter's heap frames (up to the heap
    // limit) go with it instead of staying with the thread.
    std::unique_ptr<pcre2_match_data, MatchDataDeleter> data(pcre2_match_data_create(1, nullptr));
    const int result = pcre2_match(code, text, subject.size(), start, PCRE2_NO_JIT, data.get(), limits());
    return outcome(result, data.get());
  }

  static Search outcome(int result, pcre2_match_data* data) {
    if (result == PCRE2_ERROR_NOMATCH) return {};
    if (result < 0) return {Search::gave_up, {}};
    // 0 says only that the offsets of the groups had no room.
    const PCRE2_SIZE* vector = pcre2_get_ovector_pointer(data);
    return {Search::found, Match{vector[0], vector[1] - vector[0]}};
  }
};

std::optional<Pattern> Pattern::compile(std::string_view pattern, Case letter_case) {
  // A run compiles the same few marker patterns for every article, so each
  // thread keeps what it compiled.
  thread_local std::map<std::pair<std::string, Case>, std::shared_ptr<const Compiled>> cache;
  auto key = std::make_pair(std::string(pattern), letter_case);
  if (auto found = cache.find(key); found != cache.end()) return Pattern(found->second);

  std::unique_ptr<pcre2_compile_context, CompileContextDeleter> context(pcre2_compile_context_create(nullptr));
  // Explicit, whatever the library's build default: "." must stop at a
  // line feed only, never at a carriage return.
  pcre2_set_newline(context.get(), PCRE2_NEWLINE_LF);
  std::uint32_t options = PCRE2_UTF | PCRE2_MATCH_INVALID_UTF;  // no UCP: \s stays ASCII
  if (letter_case == Case::ignored) options |= PCRE2_CASELESS;
  int error = 0;
  PCRE2_SIZE error_offset = 0;
  pcre2_code* code = pcre2_compile(reinterpret_cast<PCRE2_SPTR>(pattern.data()), pattern.size(), options, &error,
                                   &error_offset, context.get());
  if (code == nullptr) return std::nullopt;
  auto compiled = std::make_shared<const Compiled>(code, pattern);
  if (cache.size() > 256) cache.clear();
  cache.emplace(std::move(key), compiled);
  return Pattern(std::move(compiled));
}

std::optional<Match> Pattern::first(std::string_view subject) const {
  const Search search = compiled_->search(subject, 0);
  if (search.outcome != Search::found) return std::nullopt;  // no match, or a limit hit
  return search.match;
}

std::vector<Match> Pattern::all(std::string_view subject) const {
  std::vector<Match> found;
  std::size_t start = 0;
  while (start <= subject.size()) {
    const Search search = compiled_->search(subject, start);
    if (search.outcome == Search::none) break;
    if (search.outcome == Search::gave_up) return {};  // a limit hit: the whole search counts as failed
    const Match& match = search.match;
    found.push_back(match);
    const std::size_t end = match.offset + match.length;
    if (match.length > 0) {
      start = end;
    } else {
      // Past one whole character, so an empty match cannot repeat.
      start = end + 1;
      while (start < subject.size() && (static_cast<unsigned char>(subject[start]) & 0xC0) == 0x80) ++start;
    }
  }
  return found;
}

std::string Pattern::replace_all(std::string_view subject, std::string_view literal) const {
  const auto matches = all(subject);
  if (matches.empty()) return std::string(subject);
  std::string out;
  out.reserve(subject.size());
  std::size_t copied = 0;
  for (const Match& m : matches) {
    out.append(subject.substr(copied, m.offset - copied));
    out.append(literal);
    copied = m.offset + m.length;
  }
  out.append(subject.substr(copied));
  return out;
}

std::vector<std::string> texts_of(std::string_view subject, const std::vector<Match>& matches) {
  std::vector<std::string> texts;
  texts.reserve(matches.size());
  for (const Match& m : matches) texts.emplace_back(subject.substr(m.offset, m.length));
  return texts;
}

std::vector<std::string> find_all(std::string_view subject, std::string_view pattern, Case letter_case) {
  auto compiled = Pattern::compile(pattern, letter_case);
  if (!compiled) return {};
  return texts_of(subject, compiled->all(subject));
}

std::string replace_all(std::string_view subject, std::string_view pattern, std::string_view literal,
                        Case letter_case) {
  auto compiled = Pattern::compile(pattern, letter_case);
  if (!compiled) return std::string(subject);
  return compiled->replace_all(subject, literal);
}

}  // namespace lanteva::regex
