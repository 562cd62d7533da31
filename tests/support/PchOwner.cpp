// The owner of the tests' precompiled header (tests/support/CMakeLists.txt); it does nothing.
int main() {
    return 0;
}
