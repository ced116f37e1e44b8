/*
 * Passes the arguments and standard streams to App::Run, whose result becomes the exit code.
 */
#include <iostream>

#include "app/App.h"

int main(int argc, char** argv) {
    return app::App::Run(argc, argv, std::cout, std::cerr, {},
                         engine::AssetsFolder::ForThisBinary());
}
