// The clerk's block switch as the screen gives it: the main window over a
// filled hospital questionnaire (offscreen), each block of the tree opened in
// turn as a click does (zero guard, post, close, open, adjust, mark) until
// the new form has painted once; and the memory of a run over all blocks,
// again and again.
#include "app/application.h"
#include "app/block_routing.h"
#include "app/block_tree.h"
#include "app/frm_principal.h"
#include "entry/forms/form_stock.h"
#include "store/data_module.h"
#include "store/quiet_prompter.h"
#include "store/schema.h"
#include "testing/tables_fixture.h"
#include "ui/context.h"

#include <QApplication>
#include <QEvent>
#include <QStandardItemModel>
#include <QTreeView>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <malloc.h>
#include <memory>
#include <stdexcept>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

namespace fs = std::filesystem;

QApplication& app()
{
    static QApplication* a = [] {
        ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
        // The clerk's saved choices stay out of the user's own settings.
        static const std::string config = (fs::temp_directory_path() / "orv-screen-bench-config").string();
        ::setenv("XDG_CONFIG_HOME", config.c_str(), 1);
        static int argc = 1;
        static char name[] = "screen_bench";
        static char* argv[] = {name, nullptr};
        auto* q = new QApplication(argc, argv);
        // As the program sets up its application.
        orv::app::configureApplication(*q);
        return q;
    }();
    return *a;
}

double residentMiB()
{
    std::ifstream statm("/proc/self/statm");
    long total = 0;
    long resident = 0;
    statm >> total >> resident;
    return static_cast<double>(resident) * static_cast<double>(::sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

double threadCpuMs()
{
    timespec t{};
    ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}

// Counts the paints of the form under watch.
class PaintWatch : public QObject {
public:
    QObject* target = nullptr;
    int paints = 0;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == target && event->type() == QEvent::Paint)
            ++paints;
        return QObject::eventFilter(watched, event);
    }
};

// A data folder with a hospital questionnaire answered across its tables.
struct Session {
    std::string path;
    orv::store::QuietPrompter prompter;
    std::unique_ptr<orv::store::TDataModuleORV> module;
    std::unique_ptr<orv::ui::Context> context;
    std::unique_ptr<orv::app::TFrmPrincipal> window;
    std::vector<QModelIndex> blocks;
    PaintWatch watch;

    Session()
    {
        app();
        path = (fs::temp_directory_path() / ("orv-screen-bench-" + std::to_string(::getpid()))).string();
        fs::remove_all(path);
        fs::create_directories(path);
        std::map<std::string, std::string> values{{"TIPO_FORM", "H"}, {"V021", "HOSPITAL DE TESTE"}, {"V031", "1"}};
        for (const char* t :
             {"T_CAD", "T_0104", "T_0511", "T_0511A", "T_1213", "T_1213A", "T_1416", "T_1720", "T_2124", "T_OBS"})
            values[std::string(t) + ".NUMCAD"] = "0211000001";
        const orv::paradox::Status made = orv::check::testing::makeDataFolder(path, values);
        if (!made)
            throw std::runtime_error(made.message());
        module = std::make_unique<orv::store::TDataModuleORV>(prompter);
        if (!module->open(path))
            throw std::runtime_error("tables not opened");
        // Every count answered: each box of every block shows a value.
        for (const orv::store::TableSchema& ts : orv::store::schema()) {
            orv::paradox::Table& t = module->table(ts.id);
            t.first();
            if (!t.edit())
                throw std::runtime_error("no record to fill");
            int n = 0;
            // A value a field check refuses is left out, as the clerk would.
            for (const orv::paradox::FieldDef& f : t.fields())
                if (f.type == orv::paradox::FieldType::Number)
                    (void)t.setString(f.name, std::to_string(1 + n++ % 9));
            if (!t.post())
                throw std::runtime_error("post refused");
        }
        prompter.messages.clear();
        context = std::make_unique<orv::ui::Context>(*module, prompter);
        window = std::make_unique<orv::app::TFrmPrincipal>(*context);
        window->supportFolder = QStringLiteral(ORV_BINARY_DIR "/share/orv2005");
        window->resize(1366, 768);
        window->show();
        window->Preenchimento1Click();
        settle();
        // The clerk looks at the tree a moment before the first click.
        const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(500);
        while (std::chrono::steady_clock::now() < until)
            QApplication::processEvents();
        for (int n = 0;; ++n) {
            const QModelIndex i = orv::app::nodeAtIndex(*window->treeModel, n);
            if (!i.isValid())
                break;
            if (orv::app::captionShape(i.data().toString().toStdString()) != "TFrmAdvertencias")
                blocks.push_back(i);
        }
        if (blocks.empty())
            throw std::runtime_error("no block in the tree");
    }
    ~Session()
    {
        window.reset();
        settle();
        context.reset();
        module.reset();
        fs::remove_all(path);
    }

    // The clerk's pause between two clicks (a fifth of a second at the
    // least, to move the mouse): the program's idle time, which it has
    // done with sooner when nothing is left to do.
    void pause()
    {
        const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(200);
        QApplication::processEvents();
        while (!window->blockTree->idle() && std::chrono::steady_clock::now() < until)
            QApplication::processEvents();
    }

    static void settle()
    {
        QApplication::processEvents();
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QApplication::processEvents();
    }

    // One switch, as a click on the node does, until the new form painted.
    double tClick = 0, tDelete = 0, tPaint = 0;
    double lastClick = 0, lastDelete = 0, lastPaint = 0;
    int unprepared = 0; // switches to a block whose form was not made ahead
    void open(const QModelIndex& node)
    {
        if (!window->blockTree->stock().isReady(orv::app::BlockTree::classOf(node)))
            ++unprepared;
        using C = std::chrono::steady_clock;
        const auto t0 = C::now();
        window->TreeView1->setCurrentIndex(node);
        window->TreeView1Click();
        const auto t1 = C::now();
        QWidget* form = window->activeBlock();
        watch.target = form;
        watch.paints = 0;
        if (form)
            form->installEventFilter(&watch);
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        const auto t2 = C::now();
        for (int i = 0; i < 50 && form && watch.paints == 0; ++i)
            QApplication::processEvents();
        const auto t3 = C::now();
        lastClick = std::chrono::duration<double, std::milli>(t1 - t0).count();
        lastDelete = std::chrono::duration<double, std::milli>(t2 - t1).count();
        lastPaint = std::chrono::duration<double, std::milli>(t3 - t2).count();
        tClick += lastClick;
        tDelete += lastDelete;
        tPaint += lastPaint;
        if (form)
            form->removeEventFilter(&watch);
    }
};

void BM_BlockSwitch(benchmark::State& state)
{
    Session s;
    std::vector<double> each;
    // The processor time of the switch's own thread: what the switch costs
    // apart from the time other processes of a busy machine take from it.
    std::vector<double> cpu;
    // Every switch into each block, with its phases, to name the worst and
    // tell where its time goes.
    struct Phases {
        double total, cpu, click, remove, paint;
    };
    std::vector<std::vector<Phases>> perBlock(s.blocks.size());
    std::size_t next = 0;
    for (auto _ : state) {
        // What the program does in the clerk's idle time between two
        // clicks is not the switch's cost.
        state.PauseTiming();
        s.pause();
        state.ResumeTiming();
        const auto start = std::chrono::steady_clock::now();
        const double cpuStart = threadCpuMs();
        s.open(s.blocks[next]);
        each.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
        cpu.push_back(threadCpuMs() - cpuStart);
        perBlock[next].push_back({each.back(), cpu.back(), s.lastClick, s.lastDelete, s.lastPaint});
        next = (next + 1) % s.blocks.size();
    }
    if (!s.prompter.messages.empty())
        state.SkipWithError(s.prompter.messages.front().c_str());
    std::sort(each.begin(), each.end());
    if (!each.empty()) {
        state.counters["median_ms"] = each[each.size() / 2];
        state.counters["worst_ms"] = each.back();
        state.counters["best_ms"] = each.front();
    }
    std::sort(cpu.begin(), cpu.end());
    if (!cpu.empty()) {
        state.counters["cpu_median_ms"] = cpu[cpu.size() / 2];
        state.counters["cpu_worst_ms"] = cpu.back();
    }
    state.counters["blocks"] = static_cast<double>(s.blocks.size());
    // The worst block by its tree position (0: the first block node), the
    // median over blocks of each block's own worst switch, and on the error
    // stream each block's median and worst switch with the median phases.
    if (!each.empty()) {
        auto median = [](std::vector<double> v) {
            std::sort(v.begin(), v.end());
            return v.empty() ? 0.0 : v[v.size() / 2];
        };
        std::vector<double> worstOf;
        // The first switch into a block also stores its blank check boxes
        // as unticked, once; "cpu worst" is the worst without the time the
        // machine gave to other processes.
        std::string table = "block                 first median  worst cpu worst  click delete  paint (ms)\n";
        for (std::size_t b = 0; b < perBlock.size(); ++b) {
            std::vector<double> total, cpuTime, click, remove, paint;
            for (const Phases& p : perBlock[b]) {
                total.push_back(p.total);
                cpuTime.push_back(p.cpu);
                click.push_back(p.click);
                remove.push_back(p.remove);
                paint.push_back(p.paint);
            }
            if (total.empty())
                continue;
            worstOf.push_back(*std::max_element(total.begin(), total.end()));
            char line[200];
            std::snprintf(line, sizeof line, "%-20s %6.2f %6.2f %6.2f %9.2f %6.2f %6.2f %6.2f\n",
                          s.blocks[b].data().toString().left(20).toUtf8().constData(), total.front(), median(total),
                          worstOf.back(), *std::max_element(cpuTime.begin(), cpuTime.end()), median(click),
                          median(remove), median(paint));
            table += line;
        }
        const auto worst = std::max_element(worstOf.begin(), worstOf.end());
        state.counters["worst_block"] = static_cast<double>(worst - worstOf.begin());
        state.counters["median_block_worst_ms"] = median(worstOf);
        std::fprintf(stderr, "%s", table.c_str());
    }
    // Where the time goes: the click (guard, post, close, open, bind, mark,
    // adjust), the freeing of the closed form, the first paint.
    const double n = static_cast<double>(each.size());
    state.counters["click_ms"] = s.tClick / n;
    state.counters["delete_ms"] = s.tDelete / n;
    state.counters["paint_ms"] = s.tPaint / n;
    state.counters["unprepared"] = s.unprepared;
    // What the program holds with every block's form made ahead.
    Session::settle();
    state.counters["rss_MiB"] = residentMiB();
}
BENCHMARK(BM_BlockSwitch)->Unit(benchmark::kMillisecond)->Iterations(300);

// Memory over many passes over every block: it must stay flat.
void BM_HundredPasses(benchmark::State& state)
{
    Session s;
    double afterFirst = 0;
    double afterLast = 0;
    double trimmedFirst = 0;
    double trimmedLast = 0;
    // What is alive after a pass: a closed form that stays behind shows here
    // long before it shows in the memory.
    auto widgets = [] { return static_cast<double>(QApplication::allWidgets().size()); };
    auto objects = [&s] { return static_cast<double>(s.window->findChildren<QObject*>().size()); };
    double widgetsFirst = 0, widgetsLast = 0, objectsFirst = 0, objectsLast = 0;
    // The bytes the allocator has handed out and not had back: free of the
    // page rounding and fragmentation that the resident size carries.
    auto inUseKiB = [] { return static_cast<double>(::mallinfo2().uordblks) / 1024.0; };
    double inUseFirst = 0, inUseLast = 0;
    // After ten passes: the caches that the first openings fill (fonts'
    // glyphs, the style's pixmaps) are full, what grows after is growth.
    double inUseTenth = 0;
    for (auto _ : state) {
        for (int pass = 0; pass < 100; ++pass) {
            for (const QModelIndex& b : s.blocks) {
                s.open(b);
            }
            if (pass == 9) {
                Session::settle();
                inUseTenth = inUseKiB();
            }
            if (pass == 0) {
                Session::settle();
                widgetsFirst = widgets();
                objectsFirst = objects();
                inUseFirst = inUseKiB();
                afterFirst = residentMiB();
                ::malloc_trim(0);
                trimmedFirst = residentMiB();
            }
        }
        Session::settle();
        widgetsLast = widgets();
        objectsLast = objects();
        inUseLast = inUseKiB();
        afterLast = residentMiB();
        ::malloc_trim(0);
        trimmedLast = residentMiB();
    }
    state.counters["rss_pass1_MiB"] = afterFirst;
    state.counters["rss_pass100_MiB"] = afterLast;
    state.counters["growth_per_pass_KiB"] = (afterLast - afterFirst) * 1024.0 / 99.0;
    // What the program still holds once the allocator gives back its free
    // pages: a leak grows here, a fragmented heap does not.
    state.counters["held_pass1_MiB"] = trimmedFirst;
    state.counters["held_pass100_MiB"] = trimmedLast;
    state.counters["held_growth_per_pass_KiB"] = (trimmedLast - trimmedFirst) * 1024.0 / 99.0;
    state.counters["heap_growth_per_pass_KiB"] = (inUseLast - inUseFirst) / 99.0;
    state.counters["heap_growth_after_10_per_pass_KiB"] = (inUseLast - inUseTenth) / 90.0;
    state.counters["widgets_pass1"] = widgetsFirst;
    state.counters["widgets_pass100"] = widgetsLast;
    state.counters["objects_pass1"] = objectsFirst;
    state.counters["objects_pass100"] = objectsLast;
}
BENCHMARK(BM_HundredPasses)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace
