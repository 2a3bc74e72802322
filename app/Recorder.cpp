/*
 * Turns frames, screen changes, pauses and input into JSON lines, and keeps them in a file or in a
 * bounded queue of memory chunks. Event methods build a line on the stack and pass it to Append,
 * which copies it into one buffer; Spill and Flush empty that buffer. Whether `fd` is negative
 * decides between the two modes throughout. With a file, signal handlers share the buffer through
 * the atomics `used` and `written`, so the order in which these change matters. Begin must come
 * first, because it writes its line straight to the file, ahead of the buffer.
 */
#include "app/Recorder.h"

#include "engine/log/Log.h"
#include "engine/platform/Screen.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <string_view>
#include <unistd.h>

namespace Tovarin::Quellbrand::App {

namespace {

// Also the size of one in-memory chunk, so memory is dropped in steps of up to this much.
constexpr size_t BufferBytes = 64 * 1024;
// Half a second at the display's usual rate: what a kill can take away.
constexpr int FlushEveryFrames = 30;

// One line, built on the stack. The longest (a screen line with five numbers) stays far below
// the size.
class Line {
public:
    Line& Text(std::string_view s) {
        std::memcpy(text + length, s.data(), s.size());
        length += s.size();
        return *this;
    }
    Line& Int(int64_t v) {
        length = static_cast<size_t>(std::to_chars(text + length, text + sizeof text, v).ptr - text);
        return *this;
    }
    Line& Float(float v) {
        length += FormatExact(v, text + length, sizeof text - length);
        return *this;
    }
    Line& Frame(int64_t frame) { return Text("{\"frame\":").Int(frame); }
    Line& End() { return Text("}\n"); }
    // Not null-terminated: use it together with Size().
    const char* Data() const { return text; }
    size_t Size() const { return length; }

private:
    char text[320];
    size_t length = 0;
};

// Compares bits, not values: 0.0 and -0.0 count as different, so a change of sign is still
// recorded, and a NaN equals itself, so it does not produce a new line every time.
bool IsSame(float a, float b) { return std::memcmp(&a, &b, sizeof a) == 0; }

// The recorder whose buffer a crash writes out, and what the crash signals did before.
std::atomic<const Recorder*> crashTarget{nullptr};
constexpr int CrashSignals[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT};
struct sigaction previousActions[std::size(CrashSignals)];

// Taking the recorder out of `crashTarget` first means that a second crash inside the write finds
// none and goes straight to the earlier handler. The signal stays blocked while this runs, so a
// raised one arrives only after the return.
extern "C" void OnCrash(int signal, siginfo_t* info, void*) {
    if (const Recorder* r = crashTarget.exchange(nullptr))
        r->WriteOutOnCrash();
    for (size_t i = 0; i < std::size(CrashSignals); ++i)
        if (CrashSignals[i] == signal)
            ::sigaction(signal, &previousActions[i], nullptr);
    // A fault happens again when the handler returns, now under the earlier handler (the
    // sanitizer's report, or the core dump); a signal that was sent is sent again.
    if (!info || info->si_code <= 0)
        ::raise(signal);
}

// If a recorder was already registered, the handlers are in place and only the target changes.
// Installing again would store OnCrash itself as the previous action, and a crash would then never
// reach the real earlier handler.
void InstallCrashHandler(const Recorder* recorder) {
    if (crashTarget.exchange(recorder))
        return;
    struct sigaction action {};
    action.sa_sigaction = OnCrash;
    action.sa_flags = SA_SIGINFO;
    sigemptyset(&action.sa_mask);
    for (size_t i = 0; i < std::size(CrashSignals); ++i)
        ::sigaction(CrashSignals[i], &action, &previousActions[i]);
}

// Does nothing unless this recorder is the registered one, so destroying an in-memory recorder
// leaves another's handlers alone. The target is cleared before the actions are restored; a crash
// in between just passes through.
void RemoveCrashHandler(const Recorder* recorder) {
    const Recorder* expected = recorder;
    if (!crashTarget.compare_exchange_strong(expected, nullptr))
        return;
    for (size_t i = 0; i < std::size(CrashSignals); ++i)
        ::sigaction(CrashSignals[i], &previousActions[i], nullptr);
}

} // namespace

std::unique_ptr<Recorder> Recorder::ToFile(const std::string& file, std::string& error) {
    const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) {
        error = std::strerror(errno);
        return nullptr;
    }
    std::unique_ptr<Recorder> r(new Recorder());
    r->file = file;
    r->fd = fd;
    r->buffer = std::make_unique<char[]>(BufferBytes);
    InstallCrashHandler(r.get());
    return r;
}

// `fd` stays -1 and no crash handler is installed, since there is no file to write to.
std::unique_ptr<Recorder> Recorder::InMemory(size_t maxBytes) {
    std::unique_ptr<Recorder> r(new Recorder());
    r->maxMemory = maxBytes;
    r->buffer = std::make_unique<char[]>(BufferBytes);
    return r;
}

Recorder::~Recorder() {
    Flush();
    // Before the close and before the buffer is freed, so that a crash handler cannot use either
    // afterwards.
    RemoveCrashHandler(this);
    if (fd >= 0)
        ::close(fd);
}

void Recorder::Begin(const RecordingHeader& h) {
    header = h;
    if (fd < 0)
        return; // kept apart: a saved copy says where what it holds begins
    const std::string line = HeaderLine(header) + "\n";
    if (!WriteAll(line.data(), line.size()))
        Fail(std::strerror(errno));
}

void Recorder::Frame(int64_t frame, float deltaTime) {
    Screen(frame);
    // The cached text is reused while the delta's bits stay the same; length 0 means that nothing
    // has been formatted yet.
    if (lastDeltaLength == 0 || !IsSame(deltaTime, lastDelta)) {
        lastDelta = deltaTime;
        lastDeltaLength = FormatExact(deltaTime, lastDeltaText, sizeof lastDeltaText);
    }
    Line line;
    line.Frame(frame).Text(",\"dt\":").Text({lastDeltaText, lastDeltaLength}).End();
    Append(frame, line.Data(), line.Size());
    if (fd >= 0 && ++framesSinceFlush >= FlushEveryFrames)
        Flush();
}

void Recorder::Screen(int64_t frame) {
    const int w = Engine::Screen::Width(), h = Engine::Screen::Height();
    const Engine::Rect a = Engine::Screen::SafeArea();
    const float dpi = Engine::Screen::Dpi();
    // `hasScreen` forces a line on the first call, even if the screen happens to match the
    // members' initial values.
    if (hasScreen && w == screenWidth && h == screenHeight && IsSame(a.x, screenSafeArea.x) &&
        IsSame(a.y, screenSafeArea.y) && IsSame(a.width, screenSafeArea.width) &&
        IsSame(a.height, screenSafeArea.height) && IsSame(dpi, screenDpi))
        return;
    hasScreen = true;
    screenWidth = w;
    screenHeight = h;
    screenSafeArea = a;
    screenDpi = dpi;
    Line line;
    line.Frame(frame).Text(",\"screen\":[").Int(w).Text(",").Int(h).Text("],\"safeArea\":[");
    line.Float(a.x).Text(",").Float(a.y).Text(",").Float(a.width).Text(",").Float(a.height).Text("]");
    line.Text(",\"dpi\":").Float(dpi).End();
    Append(frame, line.Data(), line.Size());
}

void Recorder::Pause(int64_t frame, bool paused) {
    Line line;
    line.Frame(frame).Text(paused ? ",\"pause\":true" : ",\"pause\":false").End();
    Append(frame, line.Data(), line.Size());
    // The game writes its save when it goes to the background; the recording keeps up with it.
    Flush();
}

void Recorder::Quit(int64_t frame) {
    // A recording ends once: a replay refuses lines after its quit.
    if (hasQuit)
        return;
    hasQuit = true;
    Line line;
    line.Frame(frame).Text(",\"quit\":true").End();
    Append(frame, line.Data(), line.Size());
    Flush();
}

void Recorder::OnKey(Engine::KeyCode key, bool down) {
    Line line;
    line.Frame(inputFrame)
        .Text(",\"key\":\"")
        .Text(Engine::KeyName(key))
        .Text(down ? "\",\"state\":\"down\"" : "\",\"state\":\"up\"")
        .End();
    Append(inputFrame, line.Data(), line.Size());
}

void Recorder::OnPointer(PointerChange change, Engine::Vector2 position) {
    const char* what = change == PointerChange::Down ? "down" : change == PointerChange::Up ? "up" : "move";
    Line line;
    line.Frame(inputFrame).Text(",\"pointer\":\"").Text(what).Text("\",\"x\":").Float(position.x);
    line.Text(",\"y\":").Float(position.y).End();
    Append(inputFrame, line.Data(), line.Size());
}

// A line is never split between two buffers. With 65,500 bytes used, a 40-byte line would end at
// 65,540, past 65,536, so the buffer is spilled first and the line starts the next one at 0.
void Recorder::Append(int64_t frame, const char* text, size_t length) {
    if (isBroken)
        return;
    size_t n = used.load(std::memory_order_relaxed);
    if (n + length > BufferBytes) {
        Spill();
        if (isBroken)
            return;
        n = 0;
    }
    if (n == 0)
        bufferFirstFrame = frame;
    std::memcpy(buffer.get() + n, text, length);
    // The line is whole before it counts: a crash handler running here sees it all or not at all.
    std::atomic_signal_fence(std::memory_order_release);
    used.store(n + length, std::memory_order_relaxed);
}

// With a file this is just a flush. In memory the full buffer becomes a chunk and the oldest
// chunks go while the total exceeds `maxMemory`: with a limit of 150,000, a third chunk of 65,500
// bytes makes 196,500, so the first is dropped and 131,000 remain. The current buffer is not
// counted in that total.
void Recorder::Spill() {
    const size_t n = used.load(std::memory_order_relaxed);
    if (fd >= 0) {
        Flush();
        return;
    }
    if (n == 0)
        return;
    chunks.push_back({std::move(buffer), n, bufferFirstFrame});
    chunkBytes += n;
    buffer = std::make_unique<char[]>(BufferBytes);
    used.store(0, std::memory_order_relaxed);
    while (chunkBytes > maxMemory && !chunks.empty()) {
        chunkBytes -= chunks.front().Size;
        chunks.pop_front();
        droppedUntil = chunks.empty() ? bufferFirstFrame : chunks.front().FirstFrame;
    }
}

void Recorder::Flush() {
    framesSinceFlush = 0;
    const size_t n = used.load(std::memory_order_relaxed);
    if (fd < 0 || isBroken || n == 0)
        return;
    if (!WriteAll(buffer.get(), n)) {
        Fail(std::strerror(errno));
        return;
    }
    // `used` must be reset before `written`. A crash between the two then sees an end of 0 and
    // writes nothing; the other way round it would see the whole buffer as unwritten and repeat
    // it.
    used.store(0, std::memory_order_relaxed);
    std::atomic_signal_fence(std::memory_order_release);
    written.store(0, std::memory_order_relaxed);
}

// Continues after partial writes and interrupted calls. On false, `errno` holds the reason that
// callers pass to Fail.
bool Recorder::WriteAll(const char* data, size_t length) {
    const char* const start = data;
    while (length > 0) {
        const ssize_t n = ::write(fd, data, length);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        data += n;
        length -= static_cast<size_t>(n);
        // Begin sends its line through here too, and those bytes must not count as progress in the
        // buffer.
        if (start == buffer.get())
            written.store(static_cast<size_t>(data - start), std::memory_order_relaxed);
    }
    return true;
}

void Recorder::Fail(const std::string& reason) {
    // A full disk or a closed pipe: the game goes on, the recording ends here.
    isBroken = true;
    // Discards the buffered lines; from here on Append and Flush return at once.
    used.store(0, std::memory_order_relaxed);
    RemoveCrashHandler(this);
    Engine::Log::Warning("The recording " + file + " cannot be written (" + reason + "); recording stops");
}

void Recorder::WriteOutOnCrash() const {
    if (fd < 0 || isBroken)
        return;
    // If a flush of 1,000 bytes was cut off after 400, this writes the remaining 600 from offset
    // 400.
    const size_t end = used.load(std::memory_order_relaxed);
    const size_t from = written.load(std::memory_order_relaxed);
    if (end <= from)
        return;
    const char* data = buffer.get() + from;
    size_t length = end - from;
    while (length > 0) {
        const ssize_t n = ::write(fd, data, length);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return;
        data += n;
        length -= static_cast<size_t>(n);
    }
}

// A file recording is flushed and copied, and a broken one yields what reached the file. In memory
// the copy is put together from the header, the chunks from oldest to newest and then the current
// buffer, which keeps the frames in order.
bool Recorder::SaveCopy(const std::filesystem::path& to, std::string& error) {
    std::error_code ec;
    if (fd >= 0 || isBroken) {
        Flush();
        if (file.empty() ||
            !std::filesystem::copy_file(file, to, std::filesystem::copy_options::overwrite_existing, ec)) {
            error = "the recording " + file + " cannot be copied" + (ec ? " (" + ec.message() + ")" : "");
            return false;
        }
        return true;
    }
    std::ofstream out(to, std::ios::binary | std::ios::trunc);
    RecordingHeader h = header;
    h.From = droppedUntil;
    out << HeaderLine(h) << '\n';
    for (const Chunk& c : chunks)
        out.write(c.Data.get(), static_cast<std::streamsize>(c.Size));
    out.write(buffer.get(), static_cast<std::streamsize>(used.load(std::memory_order_relaxed)));
    // Closing before the check lets a failure to write the stream's last buffered bytes show up as
    // an error.
    out.close();
    if (!out) {
        error = to.string() + " cannot be written";
        return false;
    }
    return true;
}

// The frame is set first because the observer calls carry no frame number. The recorder listens
// only during the inner poll, so changes made to the state at other times are not recorded.
void RecordedInput::Poll(int64_t frame, Engine::InputState& state) {
    recorder.SetInputFrame(frame);
    state.SetObserver(&recorder);
    inner.Poll(frame, state);
    state.SetObserver(nullptr);
}

} // namespace Tovarin::Quellbrand::App
