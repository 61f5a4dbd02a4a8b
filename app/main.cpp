#include <cstdio>

// Until the screens exist the program only says what it is.
int main() {
    std::puts("Vantor: the game is not assembled yet; run scripts/test.sh for the tests.");
    return 0;
}
