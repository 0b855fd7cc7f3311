// The benchmark behind ./dev bench. Each figure is measured against its limit in the same process
// run, the two alternating, so that the machine's noise falls on both alike. The limit of a rename
// figure is the bare loop: read the directory once (or take the listed files), then one no-replace
// rename per entry to its target name; no log, no measuring. The last lines of the output are one
// "figure NAME VALUE TARGET" line per figure, lower is better.

#include <QAbstractButton>
#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QCoreApplication>
#include <QEvent>
#include <QFontMetrics>
#include <QPixmap>
#include <QRadioButton>
#include <QPushButton>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionSlider>
#include <QWindow>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <optional>
#include <set>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "app/application.h"
#include "controls/t_directory_edit.h"
#include "controls/line_width_meter.h"
#include "controls/t_list_box.h"
#include "forms/t_frm_about.h"
#include "forms/t_frm_main.h"
#include "pairs.h"
#include "paint_probe.h"
#include "renaming/file_services.h"
#include "renaming/rename_run.h"

extern char **environ;

namespace {

using bench::Clock;
using bench::describe;
using bench::describeRatio;
using bench::secondsSince;
using Stats = bench::Samples;
using vastrel::CaseMode;

// Thrown rather than exiting, so the temporary folders are removed on the way out.
struct BenchFailure : std::runtime_error {
    using std::runtime_error::runtime_error;
};

[[noreturn]] void fail(const std::string &message) { throw BenchFailure(message); }

void check(bool condition, const std::string &message)
{
    if (!condition)
        fail(message);
}

// --- options --------------------------------------------------------------------------------

struct Options {
    std::size_t entries = 100000;
    std::size_t files = 10000;
    int repeat = 5;          // measured pairs per rename figure
    int startupRuns = 20;    // pairs of program starts
    int scrollSteps = 0;     // scroll bar positions each way; 0: every pixel of the thumb's travel
    std::string tmp = "/tmp";
    std::set<std::string> only;
    bool smoke = false;
    std::string emptyWindow = VASTREL_BENCH_EMPTY_WINDOW;
    std::string self;
};

const char *const Usage =
    "usage: vastrel_bench [--entries N] [--files N] [--repeat N] [--startup-runs N]\n"
    "                     [--scroll-steps N] [--tmp DIR] [--only NAME,NAME...] [--smoke]\n"
    "  --scroll-steps N: scroll positions each way (default: every pixel of the thumb's travel)\n"
    "figures: run-100k go-100k files-10k rss-100k-mb startup log-scroll-ms\n";

std::size_t number(const char *text, const char *option)
{
    char *end = nullptr;
    errno = 0;
    const unsigned long long value = std::strtoull(text, &end, 10);
    if (errno != 0 || end == text || *end != '\0' || value == 0)
        fail(std::string("not a positive number for ") + option + ": " + text);
    return static_cast<std::size_t>(value);
}

Options parseOptions(int argc, char **argv)
{
    Options options;
    options.self = argv[0];
    bool sized = false;
    bool scrollStepsGiven = false;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        auto value = [&]() -> const char * {
            if (i + 1 >= argc)
                fail("missing value for " + arg);
            return argv[++i];
        };
        if (arg == "--entries") {
            options.entries = number(value(), "--entries");
            sized = true;
        } else if (arg == "--files") {
            options.files = number(value(), "--files");
            sized = true;
        } else if (arg == "--repeat") {
            options.repeat = static_cast<int>(number(value(), "--repeat"));
        } else if (arg == "--startup-runs") {
            options.startupRuns = static_cast<int>(number(value(), "--startup-runs"));
        } else if (arg == "--scroll-steps") {
            options.scrollSteps = static_cast<int>(number(value(), "--scroll-steps"));
            scrollStepsGiven = true;
        } else if (arg == "--tmp") {
            options.tmp = value();
        } else if (arg == "--only") {
            std::stringstream names(value());
            for (std::string name; std::getline(names, name, ',');)
                options.only.insert(name);
        } else if (arg == "--empty-window") {
            options.emptyWindow = value();
        } else if (arg == "--smoke") {
            options.smoke = true;
        } else if (arg == "--help" || arg == "-h") {
            std::fputs(Usage, stdout);
            std::exit(0);
        } else {
            std::fputs(Usage, stderr);
            fail("unknown argument " + arg);
        }
    }
    if (options.smoke) {
        if (!sized) {
            options.entries = 300;
            options.files = 60;
        }
        options.repeat = std::min(options.repeat, 2);
        options.startupRuns = std::min(options.startupRuns, 2);
        if (!scrollStepsGiven)
            options.scrollSteps = 10;
    }
    return options;
}

struct Figure {
    std::string name;
    double value;
    double target;
};

// --- entries on disk ------------------------------------------------------------------------

class TempFolder {
public:
    explicit TempFolder(const std::string &base)
    {
        std::string pattern = base + "/vastrel-bench-XXXXXX";
        std::vector<char> buffer(pattern.begin(), pattern.end());
        buffer.push_back('\0');
        if (::mkdtemp(buffer.data()) == nullptr) {
            const int error = errno;
            fail("cannot make a folder under " + base + ": " + std::strerror(error));
        }
        path_ = buffer.data();
    }
    ~TempFolder()
    {
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    TempFolder(const TempFolder &) = delete;
    TempFolder &operator=(const TempFolder &) = delete;
    const std::string &path() const { return path_; }

private:
    std::string path_;
};

std::string inCase(std::string name, CaseMode mode) { return vastrel::ApplyCase(name, mode); }

// A folder of empty files whose names all stand in one case; each rename pass flips it.
class EntryFolder {
public:
    EntryFolder(std::string path, std::size_t count, const char *format) : path_(std::move(path))
    {
        check(::mkdir(path_.c_str(), 0755) == 0, "cannot make " + path_);
        names_.reserve(count);
        char name[256];
        for (std::size_t i = 0; i < count; ++i) {
            std::snprintf(name, sizeof name, format, i);
            names_.push_back(inCase(name, CaseMode::Lower));
            const int fd = ::open((prefix() + names_.back()).c_str(),
                                  O_CREAT | O_EXCL | O_WRONLY | O_CLOEXEC, 0644);
            check(fd >= 0, "cannot create " + prefix() + names_.back());
            ::close(fd);
        }
    }

    const std::string &path() const { return path_; }
    std::string prefix() const { return path_ + "/"; }
    std::size_t count() const { return names_.size(); }
    CaseMode nextMode() const { return upper_ ? CaseMode::Lower : CaseMode::Upper; }
    std::string currentName(std::size_t i) const
    {
        return inCase(names_[i], upper_ ? CaseMode::Upper : CaseMode::Lower);
    }
    std::vector<std::string> currentPaths() const
    {
        std::vector<std::string> paths;
        paths.reserve(names_.size());
        for (std::size_t i = 0; i < names_.size(); ++i)
            paths.push_back(prefix() + currentName(i));
        return paths;
    }

    // After a pass: every entry must now be spelled in that pass's case, or the pass did not
    // do the work it was timed for.
    void passed(CaseMode mode, const char *what)
    {
        upper_ = mode == CaseMode::Upper;
        std::size_t found = 0;
        DIR *dir = ::opendir(path_.c_str());
        check(dir != nullptr, "cannot list " + path_);
        std::set<std::string> expected;
        for (std::size_t i = 0; i < names_.size(); ++i)
            expected.insert(currentName(i));
        while (const dirent *entry = ::readdir(dir))
            found += expected.count(entry->d_name);
        ::closedir(dir);
        check(found == names_.size(), std::string(what) + " left " +
                                          std::to_string(names_.size() - found) + " of " +
                                          std::to_string(names_.size()) + " entries unrenamed");
    }

private:
    std::string path_;
    std::vector<std::string> names_; // lower case
    bool upper_ = false;
};

// The limit: the listing read once, then one no-replace rename per entry.
double bareDirectoryLoop(const std::string &prefix, CaseMode mode)
{
    const Clock::time_point start = Clock::now();
    std::vector<std::string> names;
    DIR *dir = ::opendir(prefix.c_str());
    check(dir != nullptr, "cannot list " + prefix);
    while (const dirent *entry = ::readdir(dir)) {
        if (entry->d_type != DT_DIR)
            names.emplace_back(entry->d_name);
    }
    ::closedir(dir);
    std::size_t failed = 0;
    for (const std::string &name : names) {
        const std::string from = prefix + name;
        const std::string to = prefix + inCase(name, mode);
        failed += ::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) != 0;
    }
    const double seconds = secondsSince(start);
    check(failed == 0, "the bare loop failed " + std::to_string(failed) + " renames");
    return seconds;
}

double bareFilesLoop(const std::vector<std::string> &paths, CaseMode mode)
{
    const Clock::time_point start = Clock::now();
    std::size_t failed = 0;
    for (const std::string &path : paths) {
        const std::size_t slash = path.rfind('/') + 1;
        const std::string to = path.substr(0, slash) + inCase(path.substr(slash), mode);
        failed += ::renameat2(AT_FDCWD, path.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) != 0;
    }
    const double seconds = secondsSince(start);
    check(failed == 0, "the bare loop failed " + std::to_string(failed) + " renames");
    return seconds;
}

using bench::alternate;
using bench::Pairs;
using bench::printPairs;

// --- the window -----------------------------------------------------------------------------

// Runs the event loop until it has nothing left to do: what the user sees once a run is over.
void settle()
{
    QAbstractEventDispatcher *dispatcher = QAbstractEventDispatcher::instance();
    int quiet = 0;
    for (int pass = 0; quiet < 3 && pass < 100000; ++pass) {
        QCoreApplication::sendPostedEvents();
        if (dispatcher->processEvents(QEventLoop::AllEvents))
            quiet = 0;
        else
            ++quiet;
    }
}

class PaintCounter : public QObject {
public:
    explicit PaintCounter(QWidget *widget) : QObject(widget) { widget->installEventFilter(this); }
    int paints = 0;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Paint)
            ++paints;
        return QObject::eventFilter(watched, event);
    }
};

// The real main window, built as the program body builds it, shown on the offscreen platform.
class Window {
public:
    Window()
    {
        application.createForm(frmMain);
        check(frmMain != nullptr, "the main window could not be created");
        // The update check is not part of any figure.
        frmMain->updatesTimer->stop();
        frmMain->setVersionFileUrl("http://127.0.0.1:1/vastrelgui.txt");
        frmMain->show();
        for (int i = 0; i < 1000 && !(frmMain->windowHandle() && frmMain->windowHandle()->isExposed()); ++i)
            settle();
        settle();
        go_ = frmMain->findChild<QAbstractButton *>(QStringLiteral("btnGo"));
        check(go_ != nullptr, "the main window has no Go button");
        logPaints_ = new PaintCounter(frmMain->listOutput->viewport());
    }
    ~Window() { application.destroyForms(); }
    Window(const Window &) = delete;
    Window &operator=(const Window &) = delete;

    TListBox &log() const { return *frmMain->listOutput; }

    void directoryMode(const std::string &directory)
    {
        frmMain->checkDir->setChecked(true);
        frmMain->textDir->setText(QString::fromStdString(directory));
        settle();
    }

    void filesMode(const std::vector<std::string> &paths)
    {
        frmMain->checkFiles->setChecked(true);
        QStringList list;
        list.reserve(static_cast<qsizetype>(paths.size()));
        for (const std::string &path : paths)
            list.append(QString::fromStdString(path));
        frmMain->listFiles->clear();
        frmMain->listFiles->addItems(list);
        settle();
    }

    // From the click until the log holds every line, the extent is set and the loop is idle.
    double go(CaseMode mode, std::size_t expectedLines)
    {
        frmMain->toggleCase->setChecked(mode == CaseMode::Upper);
        settle();
        const int paintsBefore = logPaints_->paints;
        const Clock::time_point start = Clock::now();
        go_->click();
        settle();
        const double seconds = secondsSince(start);
        check(static_cast<std::size_t>(log().count()) == expectedLines,
              "the log holds " + std::to_string(log().count()) + " lines, not " +
                  std::to_string(expectedLines));
        check(log().scrollWidth() > 0, "the log's extent was not set");
        check(logPaints_->paints > paintsBefore, "the log was not repainted after the run");
        return seconds;
    }

private:
    QAbstractButton *go_ = nullptr;
    PaintCounter *logPaints_ = nullptr;
};

// The window's measurement of a log line, in the log's own font.
vastrel::MeasureLineWidth logMeasure(const QFontMetrics &metrics)
{
    return [&metrics](const std::string &line) {
        return line.empty() ? 0
                            : metrics.horizontalAdvance(QString::fromUtf8(
                                  line.data(), static_cast<qsizetype>(line.size())));
    };
}

// --- child processes ------------------------------------------------------------------------

struct ChildRun {
    double secondsToLine = 0; // from just before the start to the child's first line
    std::string line;
};

constexpr int ChildTimeoutMs = 120000;

ChildRun runChild(const std::vector<std::string> &args)
{
    int fds[2];
    check(::pipe2(fds, O_CLOEXEC) == 0, "no pipe");
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);
    std::vector<char *> argv;
    for (const std::string &arg : args)
        argv.push_back(const_cast<char *>(arg.c_str()));
    argv.push_back(nullptr);

    ChildRun run;
    pid_t pid = 0;
    const Clock::time_point start = Clock::now();
    const int spawned = ::posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(fds[1]);
    check(spawned == 0, "cannot start " + args[0] + ": " + std::strerror(spawned));
    char buffer[256];
    bool haveLine = false;
    for (;;) {
        // A child that never reports is ended rather than waited for without end.
        struct pollfd ready {fds[0], POLLIN, 0};
        if (::poll(&ready, 1, ChildTimeoutMs) == 0) {
            ::kill(pid, SIGKILL);
            break;
        }
        const ssize_t n = ::read(fds[0], buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        for (ssize_t i = 0; i < n && !haveLine; ++i) {
            if (buffer[i] == '\n') {
                haveLine = true;
                run.secondsToLine = secondsSince(start);
            } else {
                run.line += buffer[i];
            }
        }
    }
    ::close(fds[0]);
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    check(haveLine && WIFEXITED(status) && WEXITSTATUS(status) == 0,
          args[0] + " " + (args.size() > 1 ? args[1] : "") + " did not report (status " +
              std::to_string(status) + ")");
    return run;
}

// The program body with the probe: start-up to the main window shown and painted.
int childStartup(int argc, char **argv)
{
    RequireDerivedFormResource = true;
    application.initialize(argc, argv);
    application.createForm(frmMain);
    if (!frmMain)
        return 1;
    new PaintProbe(frmMain);
    application.createForm(frmAbout);
    return application.run();
}

// The peak memory of a process whose main window shows the log of a run over `directory`.
int childRss(int argc, char **argv, const std::string &directory, CaseMode mode,
             const std::string &grabPath)
{
    RequireDerivedFormResource = true;
    application.initialize(argc, argv);
    std::size_t lines = 0;
    int extent = 0;
    {
        Window window;
        window.directoryMode(directory);
        std::size_t expected = 0;
        for (const auto &entry : std::filesystem::directory_iterator(directory))
            expected += entry.is_directory() ? 0 : 1;
        window.go(mode, expected);
        window.log().viewport()->repaint();
        if (!grabPath.empty())
            frmMain->grab().save(QString::fromStdString(grabPath));
        lines = static_cast<std::size_t>(window.log().count());
        extent = window.log().scrollWidth();
        std::printf("rss-kb %ld lines %zu extent %d\n", peakResidentKb(), lines, extent);
        std::fflush(stdout);
    }
    std::_Exit(0);
}

// --- figures --------------------------------------------------------------------------------

class Bench {
public:
    Bench(const Options &options, std::vector<Figure> &figures)
        : options_(options), figures_(figures)
    {
    }

    bool wanted(const std::string &name) const
    {
        return options_.only.empty() || options_.only.count(name) > 0;
    }

    void runFigure(EntryFolder &photos, const QFont &font)
    {
        const QFontMetrics metrics(font);
        std::printf("run-100k: RenameRun in directory mode over %zu entries, POSIX file services, "
                    "the log font's measurement\n",
                    photos.count());
        const vastrel::MeasureLineWidth measure = logMeasure(metrics);
        std::vector<std::string> lastLines;
        bool keepLines = false;
        int extent = 0;
        auto run = [&] {
            const CaseMode mode = photos.nextMode();
            const std::size_t lines = photos.count();
            std::size_t made = 0;
            const Clock::time_point start = Clock::now();
            // As the window runs it: each line measured as it is made, the run keeping no
            // copy.
            LineWidthMeter meter(font);
            extent = 0;
            vastrel::RenameRun(
                vastrel::RenameMode::Directory, mode, photos.path(), {}, 0,
                vastrel::SystemFileServices(), {},
                [&](const std::string &line) {
                    extent = std::max(extent, meter.width(QString::fromUtf8(
                                                  line.data(), static_cast<qsizetype>(line.size()))));
                    ++made;
                    if (keepLines)
                        lastLines.push_back(line);
                },
                vastrel::NativePathStyle, vastrel::KeptLines::None);
            const double seconds = secondsSince(start);
            check(made == lines, "RenameRun made " + std::to_string(made) + " lines");
            photos.passed(mode, "RenameRun");
            return seconds;
        };
        const Pairs pairs = alternate(options_.repeat, bare(photos), run);
        printPairs("RenameRun", pairs);

        // Where the time goes: the measurement alone, over the lines of one more run, by the
        // meter and by the font's own measurement; both must find the extent the run found.
        keepLines = true;
        bare(photos)();
        run();
        std::vector<QString> texts;
        texts.reserve(lastLines.size());
        for (const std::string &line : lastLines)
            texts.push_back(QString::fromUtf8(line.data(), static_cast<qsizetype>(line.size())));
        Stats metered, measured;
        for (int i = 0; i < 3; ++i) {
            Clock::time_point start = Clock::now();
            LineWidthMeter meter(font);
            int again = 0;
            for (const QString &text : texts)
                again = std::max(again, meter.width(text));
            metered.add(secondsSince(start));
            check(again == extent, "the meter's extent " + std::to_string(again) +
                                       " differs from the run's " + std::to_string(extent));
            start = Clock::now();
            again = vastrel::FitLogExtent(lastLines, 0, measure);
            measured.add(secondsSince(start));
            check(again == extent, "horizontalAdvance's extent " + std::to_string(again) +
                                       " differs from the run's " + std::to_string(extent));
        }
        std::printf("  measuring only: the meter %s, horizontalAdvance %s; extent %d px\n",
                    describe(metered, 1000, " ms").c_str(), describe(measured, 1000, " ms").c_str(),
                    extent);
        figures_.push_back({"run-100k", pairs.ratio.median(), 1.05});
    }

    void goFigure(Window &window, EntryFolder &photos)
    {
        std::printf("go-100k: btnGoClick in the main window over %zu entries, until the log is "
                    "shown and the loop is idle\n",
                    photos.count());
        window.directoryMode(photos.path());
        auto go = [&] {
            const CaseMode mode = photos.nextMode();
            const double seconds = window.go(mode, photos.count());
            photos.passed(mode, "btnGoClick");
            return seconds;
        };
        const Pairs pairs = alternate(options_.repeat, bare(photos), go);
        printPairs("btnGoClick", pairs);
        std::printf("  extent %d px\n", window.log().scrollWidth());
        figures_.push_back({"go-100k", pairs.ratio.median(), 1.10});
    }

    // The log of one run, for the scroll figure alone.
    void fillLog(Window &window, EntryFolder &photos)
    {
        window.directoryMode(photos.path());
        const CaseMode mode = photos.nextMode();
        window.go(mode, photos.count());
        photos.passed(mode, "btnGoClick");
    }

    void scrollFigure(Window &window)
    {
        TListBox &log = window.log();
        QScrollBar *bar = log.verticalScrollBar();
        check(bar->maximum() > 0, "the log cannot scroll");
        // By default as a drag of the thumb from one end to the other: one step per pixel the
        // thumb can stand at, each a view the user can see.
        int steps = options_.scrollSteps;
        if (steps == 0) {
            QStyleOptionSlider option;
            option.initFrom(bar);
            option.orientation = bar->orientation();
            option.minimum = bar->minimum();
            option.maximum = bar->maximum();
            option.pageStep = bar->pageStep();
            option.singleStep = bar->singleStep();
            option.sliderPosition = bar->value();
            option.sliderValue = bar->value();
            QStyle *style = bar->style();
            const QRect groove =
                style->subControlRect(QStyle::CC_ScrollBar, &option, QStyle::SC_ScrollBarGroove, bar);
            const QRect thumb =
                style->subControlRect(QStyle::CC_ScrollBar, &option, QStyle::SC_ScrollBarSlider, bar);
            steps = std::max(1, groove.height() - thumb.height());
        }
        std::printf("log-scroll-ms: the %d-line log scrolled top to bottom and back in %d steps "
                    "each way, each position repainted\n",
                    log.count(), steps);
        auto scroll = [&] {
            const Clock::time_point start = Clock::now();
            for (int i = 0; i <= steps; ++i) {
                bar->setValue(static_cast<int>(static_cast<long long>(bar->maximum()) * i / steps));
                log.viewport()->repaint();
            }
            for (int i = steps; i >= 0; --i) {
                bar->setValue(static_cast<int>(static_cast<long long>(bar->maximum()) * i / steps));
                log.viewport()->repaint();
            }
            const double seconds = secondsSince(start);
            check(bar->value() == 0, "the log did not scroll back to the top");
            return seconds;
        };
        scroll();
        Stats times;
        for (int i = 0; i < std::max(3, options_.repeat); ++i)
            times.add(scroll());
        std::printf("  scroll and back %s; %.3f ms a repaint\n",
                    describe(times, 1000, " ms").c_str(), times.median() * 1000 / (2 * steps + 2));
        figures_.push_back({"log-scroll-ms", times.median() * 1000, 50});
    }

    void filesFigure(Window &window, EntryFolder &docs)
    {
        std::printf("files-10k: btnGoClick in individual-files mode over %zu listed files\n",
                    docs.count());
        auto go = [&] {
            const CaseMode mode = docs.nextMode();
            // The list keeps the names it was given, so it is listed afresh before each run.
            window.filesMode(docs.currentPaths());
            const double seconds = window.go(mode, docs.count());
            docs.passed(mode, "btnGoClick");
            return seconds;
        };
        auto bareFiles = [&] {
            const CaseMode mode = docs.nextMode();
            const std::vector<std::string> paths = docs.currentPaths();
            const double seconds = bareFilesLoop(paths, mode);
            docs.passed(mode, "the bare loop");
            return seconds;
        };
        const Pairs pairs = alternate(options_.repeat, bareFiles, go);
        printPairs("btnGoClick", pairs);
        // The run asks whether each listed path is an existing file; the bare loop does not.
        Stats examining;
        for (int i = 0; i < 3; ++i) {
            const std::vector<std::string> paths = docs.currentPaths();
            vastrel::FileServices &files = vastrel::SystemFileServices();
            std::size_t existing = 0;
            const Clock::time_point start = Clock::now();
            for (const std::string &path : paths)
                existing += files.IsExistingFile(path);
            examining.add(secondsSince(start));
            check(existing == paths.size(), "a listed file was not found");
        }
        std::printf("  examining alone %s (IsExistingFile over every listed path)\n",
                    describe(examining, 1000, " ms").c_str());
        figures_.push_back({"files-10k", pairs.ratio.median(), 1.20});
    }

    void rssFigure(EntryFolder &photos)
    {
        std::printf("rss-100k-mb: peak resident memory of a process whose main window shows the "
                    "log of %zu entries\n",
                    photos.count());
        const CaseMode mode = photos.nextMode();
        const ChildRun run = runChild({options_.self, "--child-rss", photos.path(),
                                       mode == CaseMode::Upper ? "upper" : "lower"});
        photos.passed(mode, "the window in the child");
        long kb = 0;
        std::size_t lines = 0;
        int extent = 0;
        check(std::sscanf(run.line.c_str(), "rss-kb %ld lines %zu extent %d", &kb, &lines,
                          &extent) == 3,
              "unexpected answer from the child: " + run.line);
        check(lines == photos.count(), "the child's log holds " + std::to_string(lines) + " lines");
        const ChildRun empty = runChild({options_.emptyWindow});
        long emptyKb = 0;
        std::sscanf(empty.line.c_str(), "painted %ld", &emptyKb);
        std::printf("  peak %.1f MB with %zu lines (extent %d px); an empty Qt window: %.1f MB\n",
                    kb / 1024.0, lines, extent, emptyKb / 1024.0);
        figures_.push_back({"rss-100k-mb", kb / 1024.0, 80});
    }

    void startupFigure()
    {
        std::printf("startup: process start to the main window shown and painted, against a Qt "
                    "Widgets window showing one label; %d pairs\n",
                    options_.startupRuns);
        // The floor is a window with text, since starting the font system (fontconfig) is what
        // any window with text pays for.
        const std::vector<std::string> program{options_.self, "--child-startup"};
        const std::vector<std::string> labelled{options_.emptyWindow, "--text"};
        const std::vector<std::string> empty{options_.emptyWindow};
        const Pairs pairs =
            alternate(options_.startupRuns, [&] { return runChild(labelled).secondsToLine; },
                      [&] { return runChild(program).secondsToLine; });
        // For the reader: the same window without its label.
        Stats bare;
        for (int i = 0; i < std::max(2, options_.startupRuns / 2); ++i)
            bare.add(runChild(empty).secondsToLine);
        std::printf("  empty window   %s\n", describe(bare, 1000, " ms").c_str());
        std::printf("  with one label %s\n", describe(pairs.bare, 1000, " ms").c_str());
        std::printf("  main window    %s\n", describe(pairs.candidate, 1000, " ms").c_str());
        std::printf("  ratio of pairs %s\n", describeRatio(pairs.ratio).c_str());
        figures_.push_back({"startup", pairs.ratio.median(), 1.10});
    }

private:
    static std::function<double()> bare(EntryFolder &folder)
    {
        return [&folder] {
            const CaseMode mode = folder.nextMode();
            const double seconds = bareDirectoryLoop(folder.prefix(), mode);
            folder.passed(mode, "the bare loop");
            return seconds;
        };
    }

    const Options &options_;
    std::vector<Figure> &figures_;
};

int runBench(int argc, char **argv, const Options &options)
{
    std::printf("vastrel_bench: %zu entries, %zu listed files, %d pairs per figure%s; "
                "platform %s; folders under %s\n",
                options.entries, options.files, options.repeat, options.smoke ? " (smoke)" : "",
                qgetenv("QT_QPA_PLATFORM").constData(), options.tmp.c_str());
    std::fflush(stdout);

    std::vector<Figure> figures;
    Bench bench(options, figures);
    {
        TempFolder tmp(options.tmp);
        const bool needPhotos = bench.wanted("run-100k") || bench.wanted("go-100k") ||
                                bench.wanted("log-scroll-ms") || bench.wanted("rss-100k-mb");
        std::optional<EntryFolder> photos;
        if (needPhotos)
            photos.emplace(tmp.path() + "/Photos", options.entries, "photo_%06zu_holiday.jpg");

        application.initialize(argc, argv);
        {
            Window window;
            if (bench.wanted("run-100k"))
                bench.runFigure(*photos, window.log().font());
            if (bench.wanted("go-100k") || bench.wanted("log-scroll-ms")) {
                if (bench.wanted("go-100k"))
                    bench.goFigure(window, *photos);
                else
                    bench.fillLog(window, *photos);
                if (bench.wanted("log-scroll-ms"))
                    bench.scrollFigure(window);
            }
            if (bench.wanted("files-10k")) {
                EntryFolder docs(tmp.path() + "/Documents", options.files,
                                 "document_%05zu_report.txt");
                bench.filesFigure(window, docs);
            }
        }
        // With no window left, run() only releases the Qt application object, here rather
        // than among the static destructors at exit.
        application.run();
        if (bench.wanted("rss-100k-mb"))
            bench.rssFigure(*photos);
    }
    if (bench.wanted("startup"))
        bench.startupFigure();

    for (const Figure &figure : figures)
        std::printf("figure %s %.3f %g\n", figure.name.c_str(), figure.value, figure.target);
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    // Every figure is defined on the offscreen platform; the children inherit it.
    ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    if (argc >= 2 && std::strcmp(argv[1], "--child-startup") == 0)
        return childStartup(argc, argv);
    if (argc >= 4 && std::strcmp(argv[1], "--child-rss") == 0) {
        try {
            return childRss(argc, argv, argv[2],
                            std::strcmp(argv[3], "upper") == 0 ? CaseMode::Upper : CaseMode::Lower,
                            argc >= 5 ? argv[4] : "");
        } catch (const BenchFailure &failure) {
            std::fprintf(stderr, "vastrel_bench: %s\n", failure.what());
            std::_Exit(1);
        }
    }
    try {
        const Options options = parseOptions(argc, argv);
        return runBench(argc, argv, options);
    } catch (const BenchFailure &failure) {
        // The folders are gone by now; Qt's objects may still stand, so no static clean-up.
        std::fprintf(stderr, "vastrel_bench: %s\n", failure.what());
        std::fflush(stdout);
        std::_Exit(1);
    }
}
