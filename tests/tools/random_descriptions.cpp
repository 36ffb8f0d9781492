// Writes COUNT random descriptions to DIR/NNNNN.txt, the same ones for the
// same seed on any machine (the generator is std::mt19937_64 and only its
// raw output is used): wires and repeat records with coordinates, offsets
// and maxima of every magnitude a single holds, in every spelling the
// reader takes, ties of the division rule, and now and then an infinity, a
// NaN, a zero maximum or a missing terminator, so that faults and
// rejections are compared too.
//
//   random_descriptions DIR COUNT [SEED]
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>

namespace {

std::mt19937_64 rng;

long pick(long low, long high) {  // uniform in [low, high]
  return low + static_cast<long>(rng() % static_cast<unsigned long>(high - low + 1));
}
bool chance(int percent) { return pick(1, 100) <= percent; }

std::string digits(int n) {
  std::string s;
  s += static_cast<char>('1' + pick(0, 8));
  for (int i = 1; i < n; i++) s += static_cast<char>('0' + pick(0, 9));
  return s;
}

// A real of about 10^decade in one of the reader's spellings.
std::string real(int decade) {
  if (pick(1, 400) == 1) {
    static const char* const kSpecial[] = {"+INF", "-INF", "+NAN", "-NAN"};
    return kSpecial[pick(0, 3)];
  }
  std::string sign = chance(40) ? "-" : (chance(10) ? "+" : "");
  if (decade >= -1 && decade <= 2) {
    // Small integers and tenths near the everyday scale: exact ties of the
    // division rule, and the classic inexact decimals.
    if (chance(15)) return sign + std::to_string(pick(0, 20));
    if (chance(5)) return sign + "0." + std::to_string(pick(1, 9));
  }
  int n = static_cast<int>(pick(1, chance(20) ? 25 : 9));
  std::string mantissa = digits(n);
  int point = static_cast<int>(pick(0, n));
  std::string text = sign + mantissa.substr(0, point) + "." + mantissa.substr(point);
  if (point == 0 && chance(50)) text = sign + "0" + text.substr(sign.size());
  int exponent = decade - point;
  if (exponent != 0 || chance(30)) {
    text += chance(50) ? "e" : "E";
    if (exponent >= 0 && chance(30)) text += "+";
    text += std::to_string(exponent);
  }
  return text;
}

void write_description(FILE* out) {
  // One scale for the coordinates; the maximum a few decades around it.
  int decade = static_cast<int>(chance(70) ? pick(-1, 2) : pick(-44, 38));
  std::string maximum = chance(2) ? "0" : real(decade + static_cast<int>(pick(0, 1)));
  if (!chance(5) && maximum[0] == '-') maximum = maximum.substr(1);
  fprintf(out, "%s %ld\n", maximum.c_str(), chance(5) ? pick(32760, 32767) : pick(-3, 100));
  int records = static_cast<int>(pick(1, 5));
  bool explicit_seen = false;
  for (int r = 0; r < records; r++) {
    if (explicit_seen && chance(30)) {
      fprintf(out, "%ld %ld\n%s %s %s\n", -pick(1, 6), pick(-2, 99), real(decade).c_str(),
              real(decade).c_str(), real(decade).c_str());
      continue;
    }
    int count = static_cast<int>(pick(1, 6));
    fprintf(out, "%d %ld\n", count, chance(70) ? 0 : pick(-3, 9));
    for (int v = 0; v < count; v++) {
      fprintf(out, "%s %s %s\n", real(decade).c_str(), real(decade).c_str(),
              chance(30) ? "0" : real(decade).c_str());
    }
    explicit_seen = true;
  }
  if (!chance(3)) fprintf(out, "0\n");
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    fprintf(stderr, "usage: random_descriptions DIR COUNT [SEED]\n");
    return 2;
  }
  long count = strtol(argv[2], nullptr, 10);
  rng.seed(argc > 3 ? strtoull(argv[3], nullptr, 10) : 20240601u);
  for (long i = 0; i < count; i++) {
    char path[4096];
    snprintf(path, sizeof path, "%s/%05ld.txt", argv[1], i);
    FILE* out = fopen(path, "w");
    if (out == nullptr) {
      perror(path);
      return 2;
    }
    write_description(out);
    fclose(out);
  }
  return 0;
}
