// main.cpp - vorn-datagen: writes the whole runtime data tree (pictures and sounds of the menu,
// the snack game and the banana quiz).
//
// Usage: vorn-datagen --out DIR [--preview PDIR] | --icons IDIR | --sources SDIR. Makes DIR/meny,
// DIR/snacks and DIR/banana with gfx16/, gfx15/ and audio/ below each; with --preview also one PNG
// contact sheet per screen file in PDIR. --icons makes only the desktop icon, below IDIR/hicolor/;
// --sources only the signs, the window's icon and the captions that the program builds in, as
// C++ sources in SDIR. The output depends only on the sources (and the installed fonts and speech
// engine). Depends on: makers.h (the picture and sound makers), kit/art.h (folders, previews), the
// folder names the games read (games/folders.h, each game's assets header, gfx/screenfile.h),
// std::filesystem.
#include "datagen/kit/art.h"
#include "datagen/makers.h"

#include "games/folders.h"
#include "games/menu/menu_assets.h"
#include "games/quiz/quiz_assets.h"
#include "games/snack/snack_assets.h"
#include "gfx/screenfile.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <system_error>

namespace {

int Usage() {
    std::fprintf(stderr,
                 "usage: vorn-datagen --out DIR [--preview DIR] | --icons DIR | --sources DIR\n");
    return 2;
}

} // namespace

int main(int argc, char** argv) {
    std::string out, preview, icons, sources;
    for (int i = 1; i < argc; i++) {
        if (std::strcmp(argv[i], "--out") == 0 && i + 1 < argc)
            out = argv[++i];
        else if (std::strcmp(argv[i], "--preview") == 0 && i + 1 < argc)
            preview = argv[++i];
        else if (std::strcmp(argv[i], "--icons") == 0 && i + 1 < argc)
            icons = argv[++i];
        else if (std::strcmp(argv[i], "--sources") == 0 && i + 1 < argc)
            sources = argv[++i];
        else
            return Usage();
    }
    if (!sources.empty() && out.empty() && icons.empty()) {
        MakeSources(sources);
        MakeCaptions(sources);
        return 0;
    }
    if (!icons.empty() && out.empty()) {
        MakeIcons(icons);
        return 0;
    }
    if (out.empty()) return Usage();
    while (out.size() > 1 && out.back() == '/')
        out.pop_back();

    const std::string menu = out + "/" + MENU_DATA_FOLDER, snack = out + "/" + SNACK_DATA_FOLDER,
                      quiz = out + "/" + QUIZ_DATA_FOLDER;
    for (const std::string& mode : {menu, snack, quiz})
        for (const char* sub : {SCREEN_FOLDER_16, SCREEN_FOLDER_15, AUDIO_FOLDER})
            MakeDir(mode + "/" + sub);
    if (!preview.empty()) {
        MakeDir(preview);
        SetPreviewDir(preview);
    }

    MakeMenuArt(menu);
    MakeSnackArt(snack);
    MakeQuizArt(quiz);
    MakeMenuSounds(menu + "/" + AUDIO_FOLDER);
    MakeSnackSounds(snack + "/" + AUDIO_FOLDER);
    MakeQuizSounds(quiz + "/" + AUDIO_FOLDER);
    return 0;
}
