#include <exception>
#include <iostream>

#include "app/ewf_app.hpp"

int main() {
    try {
        ewf::EWF_APP::make_and_launch();
    } catch (const std::exception& failure) {
        // A failure at start-up ends the process: no request is served.
        std::cerr << failure.what() << std::endl;
        return 1;
    }
    return 0;
}
