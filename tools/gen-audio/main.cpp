// tenpin-gen-audio OUTPUT_FOLDER: writes the game's sounds (Audio/Sound/*.wav) and music
// (Audio/Music/*.ogg) below the folder. The build runs it when the generator changes; the
// output is the same on every run.
#include <cstdio>
#include <exception>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "Song.h"
#include "Sounds.h"
#include "Writers.h"

namespace {

// What a worker has to say about its song. It is kept until the threads are joined, so that the
// lines are printed from one thread.
struct Outcome {
    std::string line;
    bool ok = false;
};

Outcome writeSong(const gen::Song& song, const std::filesystem::path& folder) {
    // An exception leaving a thread's function would end the whole program through std::terminate,
    // so it is turned into a failed Outcome.
    try {
        gen::RenderReport report;
        const gen::Mix mix = gen::render(song, report);
        const std::string path = (folder / (song.name + ".ogg")).string();
        std::string error;
        if (!gen::writeOgg(path, mix.interleaved(), 2, 0.4f, song.name, error)) {
            return {"music " + song.name + ": " + error, false};
        }
        char line[200];
        // snprintf cuts the line off at the buffer's size.
        std::snprintf(line, sizeof line, "music %-6s %6.1f s  %5d notes  mix peak %.2f%s",
                      song.name.c_str(), report.seconds, report.notes, report.rawPeak,
                      song.loops ? "  (loops)" : "");
        return {line, true};
    } catch (const std::exception& e) {
        return {"music " + song.name + ": " + e.what(), false};
    }
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s OUTPUT_FOLDER\n", argv[0]);
        return 2;
    }
    const std::filesystem::path root(argv[1]);
    const auto musicFolder = root / "Audio" / "Music";
    const auto soundFolder = root / "Audio" / "Sound";
    std::error_code ec;
    std::filesystem::create_directories(musicFolder, ec);
    std::filesystem::create_directories(soundFolder, ec);
    if (ec) {
        std::fprintf(stderr, "gen-audio: cannot create %s: %s\n", root.c_str(),
                     ec.message().c_str());
        return 1;
    }

    // Each piece renders and encodes on a thread of its own; the effects are quick.
    const std::vector<gen::Song> songs = gen::gameSongs();
    // Sized before any thread starts. Each worker writes its own element and the vector does not
    // grow, so no lock is needed.
    std::vector<Outcome> outcomes(songs.size());
    std::vector<std::thread> workers;
    for (size_t i = 0; i < songs.size(); ++i) {
        // `i` is copied because the loop goes on changing it. The rest is captured by reference
        // and must stay alive until the joins below.
        workers.emplace_back([&, i] { outcomes[i] = writeSong(songs[i], musicFolder); });
    }
    bool ok = true;
    for (const gen::SoundEffect& s : gen::gameSounds()) {
        std::string error;
        const std::string path = (soundFolder / (s.name + ".wav")).string();
        if (!gen::writeWav(path, s.samples, 1, error)) {
            std::fprintf(stderr, "gen-audio: sound %s: %s\n", s.name.c_str(), error.c_str());
            // A failed effect is noted and the remaining ones are still written.
            ok = false;
        }
    }
    // The outcomes may be read only after this.
    for (std::thread& w : workers) {
        w.join();
    }
    // Reported in the order of the songs, whichever thread finished first.
    for (const Outcome& o : outcomes) {
        std::fprintf(o.ok ? stdout : stderr, "gen-audio: %s\n", o.line.c_str());
        ok = ok && o.ok;
    }
    return ok ? 0 : 1;
}
