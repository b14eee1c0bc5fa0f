// The scan of the log's lines. The log is scanned as a whole block of lines,
// not line by line: 64 bytes at a time, one mask marks the line ends and
// another the places where a marker could start, known by its first two
// bytes. Only those places are compared in full, so a line without a
// candidate costs nothing beyond the masks.
#include <algorithm>
#include <cstdint>
#include <cstring>

#include "logscan/days.h"
#include "logscan/line_scan.h"
#include "logscan/markers.h"
#include "simd/byte_search.h"
#include "simd/line_masks.h"

#if defined(__x86_64__)
#include <emmintrin.h>
#endif

namespace vk {

namespace {

constexpr size_t kNotFound = std::string_view::npos;

// Of this unit's own: the scan's units are past the compiler's growth
// limits, and a function of another unit's is not always inlined there.
template <size_t N>
constexpr size_t Length(const char (&)[N]) {
  return N - 1;
}

inline bool IsLineEnd(char c) { return c == '\r' || c == '\n'; }

// Index of the first " to " in p[from, n) before a line end, or kNotFound;
// 16 bytes at a time above the plain level.
template <SimdLevel L>
inline size_t FindNameMarkInLine(const char* p, size_t n, size_t from) {
  size_t q = from;
#if defined(__x86_64__)
  if constexpr (L != SimdLevel::kPlain) {
    for (; q + 19 <= n; q += 16) {
      auto at = [&](size_t k) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + q + k)); };
      const __m128i space = _mm_set1_epi8(' '), v0 = at(0), v3 = at(3);
      __m128i mark = _mm_and_si128(_mm_and_si128(_mm_cmpeq_epi8(v0, space), _mm_cmpeq_epi8(v3, space)),
                                   _mm_and_si128(_mm_cmpeq_epi8(at(1), _mm_set1_epi8('t')),
                                                 _mm_cmpeq_epi8(at(2), _mm_set1_epi8('o'))));
      __m128i ends = _mm_or_si128(_mm_cmpeq_epi8(v0, _mm_set1_epi8('\r')), _mm_cmpeq_epi8(v0, _mm_set1_epi8('\n')));
      const unsigned marks = static_cast<unsigned>(_mm_movemask_epi8(mark));
      const unsigned stops = marks | static_cast<unsigned>(_mm_movemask_epi8(ends));
      if (stops) {
        const unsigned bit = static_cast<unsigned>(__builtin_ctz(stops));
        return (marks >> bit) & 1 ? q + bit : kNotFound;
      }
    }
  }
#endif
  for (; q < n && !IsLineEnd(p[q]); ++q) {
    if (q + Length(kImportNameMark) <= n && std::memcmp(p + q, kImportNameMark, Length(kImportNameMark)) == 0) {
      return q;
    }
  }
  return kNotFound;
}

// The scan at level L, every search of it included: the plain level uses
// no vector instruction. With kDays, the scan also tells `days` of every
// line that holds " MUTIL " (a session start when its date text names a
// day), with the counts as they stood where that line begins.
template <typename Sink, bool kDays, SimdLevel L>
class Scanner {
 public:
  Scanner(std::string_view text, Totals& counts, Sink& names, DayTracker* days)
      : p_(text.data()),
        n_(text.size()),
        counts_(counts),
        names_(names),
        days_(days),
        keep_unknown_file_names_(names.KeepsUnknownFileNames()) {}

  void Run() {
    size_t base = 0;
    size_t line_start = 0;  // of the line that holds byte `base`
    for (; base + 65 <= n_; base += 64) Window(base, LineMasks<L, kDays>::Of(p_ + base), line_start);
    if (base < n_) {
      // The last bytes go through a padded copy; the padding is no line
      // end and starts no candidate.
      char tail[128] = {};
      std::memcpy(tail, p_ + base, n_ - base);
      Window(base, LineMasks<SimdLevel::kPlain, kDays>::Of(tail), line_start);
    }
  }

  // Called for every 64 bytes of the log: inlined, it costs no call.
  __attribute__((always_inline)) void Window(size_t base, WindowMasks m, size_t& line_start) {
    for (uint64_t c = m.candidates; c; c &= c - 1) {
      const unsigned bit = static_cast<unsigned>(__builtin_ctzll(c));
      const uint64_t ends_before = m.line_ends & ((uint64_t{1} << bit) - 1);
      const size_t start = ends_before ? base + 64 - static_cast<size_t>(__builtin_clzll(ends_before)) : line_start;
      Candidate(base + bit, start);
    }
    if (m.line_ends) line_start = base + 64 - static_cast<size_t>(__builtin_clzll(m.line_ends));
  }

  template <size_t N>
  __attribute__((always_inline)) bool MarkAt(size_t i, const char (&mark)[N]) const {
    return i + Length(mark) <= n_ && std::memcmp(p_ + i, mark, Length(mark)) == 0;
  }

  // Whether a " t" may start in [from, i), where an import marker starts
  // at i: looked for 16 bytes at a time back from the marker, whose bytes
  // the loads may reach. More than 32 bytes before it are taken to hold one.
  bool MayHaveSpaceT(size_t from, size_t i) const {
    const size_t before = i - from;
    if (before == 0) return false;
#if defined(__x86_64__)
    if constexpr (L != SimdLevel::kPlain) {
      if (before > 32 || i < 16) return true;
      auto space_t = [&](size_t at) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p_ + at));
        const __m128i next = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p_ + at + 1));
        return static_cast<unsigned>(_mm_movemask_epi8(
            _mm_and_si128(_mm_cmpeq_epi8(v, _mm_set1_epi8(' ')), _mm_cmpeq_epi8(next, _mm_set1_epi8('t')))));
      };
      unsigned bits = space_t(i - 16);  // bit k: byte i - 16 + k
      if (before < 16) bits &= ~0u << (16 - before);
      if (before > 16) bits |= space_t(from);
      return bits != 0;
    }
#endif
    return true;
  }

  // The first " to " of the line starting at `line_start` that holds an
  // import marker at `i`. The marker holds no " to ", and one that starts
  // before the marker starts with a " t" there; so when no " t" starts
  // between the line's start and the marker, the search starts after it.
  size_t FirstNameMark(size_t i, size_t line_start) const {
    if (MayHaveSpaceT(line_start, i)) return FindNameMarkInLine<L>(p_, n_, line_start);
    size_t from = i + Length(kImportMark);
    // Most often the marker's number comes next and then " to ": the first
    // space, CR or LF in the 16 bytes after the marker tells at once.
    constexpr size_t kNear = 16;
    if (from + kNear <= n_) {
      const size_t stop = from + FindFirstOfAt<L>(p_ + from, kNear, ' ', '\r', '\n');
      if (stop < from + kNear) {
        if (p_[stop] != ' ') return kNotFound;  // the line ends first
        if (MarkAt(stop, kImportNameMark)) return stop;
        from = stop + 1;
      }
    }
    return FindNameMarkInLine<L>(p_, n_, from);
  }

  // The characters from `pos` up to the next space or the line's end.
  // Inlined by force, as the scan's other steps for every line are: the
  // unit holds many copies of the scan, past the compiler's growth limit.
  __attribute__((always_inline)) std::string_view NameFrom(size_t pos) const {
    return {p_ + pos, FindFirstOfAt<L>(p_ + pos, n_ - pos, ' ', '\r', '\n')};
  }

  // A marker counts once per line: the line it was last counted in is
  // known by where that line starts.
  __attribute__((always_inline)) void Candidate(size_t i, size_t line_start) {
    switch (p_[i + 1]) {
      case 'I':
        if (import_line_ != line_start && MarkAt(i, kImportMark)) {
          import_line_ = line_start;
          ++counts_.incoming;
          size_t to = FirstNameMark(i, line_start);
          if (to != kNotFound) names_.Add(NameList::kIncoming, NameFrom(to + Length(kImportNameMark)));
        }
        break;
      case 'x':
        if (export_line_ != line_start && MarkAt(i, kExportMark)) {
          export_line_ = line_start;
          ++counts_.outgoing;
          names_.Add(NameList::kOutgoing, NameFrom(i + Length(kExportMark)));
        }
        break;
      case 'u':
        if (duplicate_line_ != line_start && MarkAt(i, kDuplicateMark)) {
          duplicate_line_ = line_start;
          ++counts_.duplicates;
          names_.Add(NameList::kDuplicate, NameFrom(i + Length(kDuplicateMark)));
        }
        break;
      case 'n':
        if (unknown_line_ != line_start && MarkAt(i, kUnknownFileMark)) {
          unknown_line_ = line_start;
          ++counts_.unknown_files;
          if (keep_unknown_file_names_) names_.Add(NameList::kUnknownFile, NameFrom(i + Length(kUnknownFileMark)));
        }
        break;
      case 'T':
        // "UT" of " MUTIL ", which begins two bytes before.
        if constexpr (kDays) {
          if (session_line_ != line_start && i >= 2 && MarkAt(i - 2, kSessionMark)) SessionMark(i - 2, line_start);
        }
        break;
    }
  }

  // A line holding " MUTIL " at `mark`: the days are told of it, with its
  // date text and the day that names. Out of line: the mark is rare, and
  // the scan's loop stays as tight as it is without the days.
  __attribute__((noinline)) void SessionMark(size_t mark, size_t line_start) {
    session_line_ = line_start;
    // The date text from the line's 41st character, as far as the line
    // reaches: a shorter line's bytes there are the next line's, which may
    // well hold a date.
    const size_t from = line_start + kSessionDateColumn;
    std::string_view date_text;
    if (from < n_ && FindFirstOfAt<L>(p_ + line_start, from + 1 - line_start, '\r', '\n') == from + 1 - line_start) {
      const size_t most = std::min(kSessionDateLength, n_ - from);
      date_text = std::string_view(p_ + from, FindFirstOfAt<L>(p_ + from, most, '\r', '\n'));
    }
    days_->SessionLine(date_text, PositionAtLineStart(line_start, mark));
  }

  // Where the scan stood where the line that starts at `line_start` begins,
  // for a session mark at `i` in it (a session start's day takes the whole
  // line): the counts and the lists less what the line gave them before.
  __attribute__((noinline)) ScanPosition PositionAtLineStart(size_t line_start, size_t i) const {
    ScanPosition at{counts_};
    for (int k = 0; k < 4; ++k) at.list_bytes[k] = names_.Written(static_cast<NameList>(k));
    // A name written for a marker before the session mark: the first place
    // of the marker in the line, found again.
    auto take_back = [&](size_t counted_line, std::string_view mark, int64_t& count, NameList list, auto name_at) {
      if (counted_line != line_start) return;
      --count;
      const size_t pos = line_start + FindText(p_ + line_start, std::min(i + mark.size(), n_) - line_start, mark);
      const size_t name = name_at(pos);
      if (name != kNotFound) at.list_bytes[static_cast<int>(list)] -= NameFrom(name).size() + 2;
    };
    take_back(import_line_, kImportMark, at.counts.incoming, NameList::kIncoming, [&](size_t pos) {
      const size_t to = FirstNameMark(pos, line_start);
      return to == kNotFound ? kNotFound : to + Length(kImportNameMark);
    });
    take_back(export_line_, kExportMark, at.counts.outgoing, NameList::kOutgoing,
              [](size_t pos) { return pos + Length(kExportMark); });
    take_back(duplicate_line_, kDuplicateMark, at.counts.duplicates, NameList::kDuplicate,
              [](size_t pos) { return pos + Length(kDuplicateMark); });
    if (unknown_line_ == line_start) {
      --at.counts.unknown_files;
      if (keep_unknown_file_names_) {
        const size_t pos = line_start + FindText(p_ + line_start, std::min(i + Length(kUnknownFileMark), n_) - line_start,
                                                 kUnknownFileMark);
        at.list_bytes[3] -= NameFrom(pos + Length(kUnknownFileMark)).size() + 1;
      }
    }
    return at;
  }

  const char* p_;
  size_t n_;
  Totals& counts_;
  Sink& names_;
  DayTracker* const days_;
  const bool keep_unknown_file_names_;
  size_t import_line_ = kNotFound, export_line_ = kNotFound, duplicate_line_ = kNotFound, unknown_line_ = kNotFound;
  size_t session_line_ = kNotFound;  // with the days: the line a session mark was last seen in
};

// The scan at `level`, with or without the days as `days` is given.
template <typename Sink>
void Scan(SimdLevel level, std::string_view text, Totals& counts, Sink& names, DayTracker* days) {
  RunAtLevel(level, [&]<SimdLevel L>() {
    if (days) {
      Scanner<Sink, true, L>(text, counts, names, days).Run();
    } else {
      Scanner<Sink, false, L>(text, counts, names, nullptr).Run();
    }
  });
}

}  // namespace

void ScanLines(std::string_view text, Totals& counts, NameSink& names, DayTracker* days) {
  Scan(ActiveLevel(), text, counts, names, days);
}

void ScanLines(std::string_view text, Totals& counts, NameListFiles& names, DayTracker* days) {
  Scan(ActiveLevel(), text, counts, names, days);
}

void ScanLinesAt(SimdLevel level, std::string_view text, Totals& counts, NameSink& names, DayTracker* days) {
  Scan(level, text, counts, names, days);
}

}  // namespace vk
