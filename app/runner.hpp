#pragma once
namespace app {
int main(int argc, char** argv);
}
