/* `wc -l` for the Windows target, which has no coreutils of its own here:
 * the bytes counted in 1 MiB reads, in a loop the compiler vectorises
 * (SSE2), as the line count of coreutils' wc does with its memchr.
 *
 *   wc_lines [-l] FILE   prints the number of LF bytes in FILE (-l, as
 *                        wc takes it, changes nothing)
 */
#include <stdio.h>
#include <string.h>

int main(int argc, char** argv) {
  if (argc == 3 && strcmp(argv[1], "-l") == 0) {
    --argc;
    ++argv;
  }
  if (argc != 2) {
    fprintf(stderr, "usage: wc_lines [-l] FILE\n");
    return 2;
  }
  FILE* file = fopen(argv[1], "rb");
  if (file == NULL) {
    perror(argv[1]);
    return 1;
  }
  static unsigned char buffer[1 << 20];
  unsigned long long lines = 0;
  size_t n;
  while ((n = fread(buffer, 1, sizeof buffer, file)) > 0) {
    unsigned int in_block = 0;
    for (size_t i = 0; i < n; ++i) in_block += buffer[i] == '\n';
    lines += in_block;
  }
  printf("%llu %s\n", lines, argv[1]);
  return ferror(file) ? 1 : 0;
}
