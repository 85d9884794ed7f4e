#include "app/runner.hpp"
namespace app {
int main(int, char**) { return 0; }
}
