// zaz: the window build, and `zaz headless ...` for scripted runs.
#include <iostream>

int main(int, char**) {
  std::cout << "zaz\n";
  return 0;
}
