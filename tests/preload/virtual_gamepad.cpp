// virtual_gamepad.cpp - libvorn-test-gamepad.so, loaded with LD_PRELOAD into the real game by
// the tests of recorded controller sessions: a controller plugged into the game from outside,
// with no hook in the game itself.
//
// When the game starts SDL's controller subsystem, a virtual controller (SDL's virtual
// joystick, of the game controller type) is attached, so that the game opens it as it opens
// any controller. A thread then follows the file named by VORN_TEST_GAMEPAD, which the test
// appends lines to: "button B 0|1" sets button B (an SDL_GameControllerButton number), "axis A
// V" sets axis A (an SDL_GameControllerAxis number) to V (-32768..32767). SDL's virtual joystick
// takes such changes from any thread and hands them to the game as controller events.
// Depends on: SDL2, the dynamic loader, the C library's streams.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <thread>

#include <SDL.h>
#include <dlfcn.h>

namespace {

// How long the thread waits for more lines at the end of the file.
constexpr long FOLLOW_PAUSE_NS = 5'000'000;
// Room for one command line.
constexpr int COMMAND_SIZE = 128;

SDL_Joystick* pad = nullptr;

// Applies one command line; lines it does not know are ignored.
void Apply(const char* line) {
    int number = 0, value = 0;
    if (std::sscanf(line, "button %d %d", &number, &value) == 2)
        SDL_JoystickSetVirtualButton(pad, number, static_cast<Uint8>(value != 0));
    else if (std::sscanf(line, "axis %d %d", &number, &value) == 2)
        SDL_JoystickSetVirtualAxis(pad, number, static_cast<Sint16>(value));
}

// Follows the command file, as `tail -f` does, for as long as the game runs.
void Follow(const char* path) {
    FILE* commands = nullptr;
    const timespec pause{0, FOLLOW_PAUSE_NS};
    while (!(commands = std::fopen(path, "r")))
        nanosleep(&pause, nullptr);
    char line[COMMAND_SIZE];
    size_t length = 0;
    for (;;) {
        const int c = std::fgetc(commands);
        if (c == EOF) {
            std::clearerr(commands);
            nanosleep(&pause, nullptr);
            continue;
        }
        if (c != '\n') {
            if (length + 1 < sizeof line) line[length++] = static_cast<char>(c);
            continue;
        }
        line[length] = 0;
        length = 0;
        Apply(line);
    }
}

// Attaches the controller and starts following the commands.
void Plug() {
    const char* path = std::getenv("VORN_TEST_GAMEPAD");
    if (!path || pad) return;
    const int index = SDL_JoystickAttachVirtual(
        SDL_JOYSTICK_TYPE_GAMECONTROLLER, SDL_CONTROLLER_AXIS_MAX, SDL_CONTROLLER_BUTTON_MAX, 0);
    if (index < 0) {
        std::fprintf(stderr, "virtual gamepad: %s\n", SDL_GetError());
        return;
    }
    pad = SDL_JoystickOpen(index);
    if (!pad) return;
    std::thread(Follow, path).detach();
}

} // namespace

extern "C" int SDL_InitSubSystem(Uint32 flags) {
    using Fn = int (*)(Uint32);
    static Fn real = reinterpret_cast<Fn>(dlsym(RTLD_NEXT, "SDL_InitSubSystem"));
    const int result = real ? real(flags) : -1;
    if (result == 0 && (flags & SDL_INIT_GAMECONTROLLER)) Plug();
    return result;
}
