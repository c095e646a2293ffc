// Leaks one block on purpose. Where LeakSanitizer works, running this with detect_leaks=1
// prints "detected memory leaks"; where it cannot run (under ptrace or some sandboxes), it
// prints a fatal error instead. ./test reads which and sets ASAN_OPTIONS to match.
int* volatile g_kept = nullptr;

int main() {
  g_kept = new int[16];
  g_kept = nullptr;
  return 0;
}
