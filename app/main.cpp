#include <iostream>
int main() { std::cout << "frostmine\n"; return 0; }
