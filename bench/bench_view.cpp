// Frames of the view, drawn offscreen at 1024 x 768 with the view's own
// camera, lamp and GL state: the default substrate after a BCA etch of depth
// 10 through a masked oxide, with and without atoms, and a 256 x 256 x 128
// trench, in each surface. Needs a display (xvfb-run).
//
// Mesa's software renderer reads LP_NUM_THREADS when the context is made, so
// without it set the program runs itself twice: at one thread and at all.
// Counters: atoms shown, triangles (a primitives-generated query) and draw
// calls (counted by the GL entry points below) of one frame.
//
// The trench frames also run in parts, to show what bounds them: with
// rasterisation discarded (vertex work only), and cut to one pixel by the
// scissor (vertex work, clipping and culling, but next to no triangle setup,
// binning or fragments).

#include "Core/Operations/SiEtching/atomicstructuresimplesiwetetch.h"
#include "Model/Automaton/totalvolume.h"
#include "Model/Automaton/totalvolumepainter.h"
#include "UI/camera.h"
#include "UI/glwidget.h"
#include "UI/lighting.h"

#include "benchsupport.h"

#include <benchmark/benchmark.h>

#include <QGuiApplication>
#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QOpenGLExtraFunctions>
#include <QOpenGLFramebufferObject>
#include <QThread>

#include <GL/gl.h>
#include <GL/glext.h>

#include <dlfcn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <string>

// Every draw call of the program passes through these: the core library calls
// the plain entry points directly, and Qt resolves the others through
// glXGetProcAddressARB, which the executable exports too.
namespace {
// Runs on without a reset except in frame(), which zeroes it right before the counted draw and
// reads it right after. It is a plain integer without a lock, so the counted calls have to come
// from one thread.
long long drawCalls = 0;

// RTLD_NEXT searches only the objects loaded after this one, so it finds the library's function
// and not the wrapper of the same name below, which would call itself without end.
template <class F>
F real(const char *name)
{
    return reinterpret_cast<F>(dlsym(RTLD_NEXT, name));
}

typedef void (*ProcAddress)();
typedef ProcAddress (*GetProcAddress)(const GLubyte *);

// Resolved through the library's own glXGetProcAddressARB: the one exported below would hand back
// this very function. The pointer is looked up at the first call and kept. One call counts once,
// however many instances it draws.
void APIENTRY countedDrawArraysInstanced(GLenum mode, GLint first, GLsizei count, GLsizei instances)
{
    static const auto f = reinterpret_cast<PFNGLDRAWARRAYSINSTANCEDPROC>(
        real<GetProcAddress>("glXGetProcAddressARB")(reinterpret_cast<const GLubyte *>("glDrawArraysInstanced")));
    ++drawCalls;
    f(mode, first, count, instances);
}

void APIENTRY countedDrawElementsInstanced(GLenum mode, GLsizei count, GLenum type, const void *indices,
                                           GLsizei instances)
{
    static const auto f = reinterpret_cast<PFNGLDRAWELEMENTSINSTANCEDPROC>(
        real<GetProcAddress>("glXGetProcAddressARB")(reinterpret_cast<const GLubyte *>("glDrawElementsInstanced")));
    ++drawCalls;
    f(mode, count, type, indices, instances);
}
} // namespace

extern "C" {
void glDrawArrays(GLenum mode, GLint first, GLsizei count)
{
    static const auto f = real<void (*)(GLenum, GLint, GLsizei)>("glDrawArrays");
    ++drawCalls;
    f(mode, first, count);
}

void glDrawElements(GLenum mode, GLsizei count, GLenum type, const void *indices)
{
    static const auto f = real<void (*)(GLenum, GLsizei, GLenum, const void *)>("glDrawElements");
    ++drawCalls;
    f(mode, count, type, indices);
}

// In immediate mode the glBegin stands for the whole glBegin/glEnd pair, whatever number of
// vertices follows.
void glBegin(GLenum mode)
{
    static const auto f = real<void (*)(GLenum)>("glBegin");
    ++drawCalls;
    f(mode);
}

// A display list counts as one call, not as the number of primitives it replays.
void glCallList(GLuint list)
{
    static const auto f = real<void (*)(GLuint)>("glCallList");
    ++drawCalls;
    f(list);
}

// Gives out the counting wrappers for the draw functions and passes other names on to the library.
// The ARB names share the wrapper of the core name, since their signatures are the same.
ProcAddress glXGetProcAddressARB(const GLubyte *name)
{
    const char *n = reinterpret_cast<const char *>(name);
    if (!std::strcmp(n, "glDrawArraysInstanced") || !std::strcmp(n, "glDrawArraysInstancedARB"))
        return reinterpret_cast<ProcAddress>(&countedDrawArraysInstanced);
    if (!std::strcmp(n, "glDrawElementsInstanced") || !std::strcmp(n, "glDrawElementsInstancedARB"))
        return reinterpret_cast<ProcAddress>(&countedDrawElementsInstanced);
    // RTLD_DEFAULT searches the executable first, so this yields the exported wrappers above and
    // not the library's functions.
    if (!std::strcmp(n, "glDrawArrays") || !std::strcmp(n, "glDrawElements") || !std::strcmp(n, "glBegin"))
        return reinterpret_cast<ProcAddress>(dlsym(RTLD_DEFAULT, n));
    static const auto f = real<GetProcAddress>("glXGetProcAddressARB");
    return f(name);
}

// GLX offers the lookup under two names; both have to go through the same filter, or draws
// resolved by this one would be missing from the count.
ProcAddress glXGetProcAddress(const GLubyte *name)
{
    return glXGetProcAddressARB(name);
}
}

namespace {

using Model::Automaton::TotalVolume;
using Model::Automaton::TotalVolumePainter;

const int Width = 1024, Height = 768;
const int Si = 1, Oxide = 3;

// The view's context and an offscreen frame of its size.
struct View
{
    // The order of these members matters: they are destroyed from last to first, so the
    // framebuffer goes while its context still exists, and the context before its surface.
    QOffscreenSurface surface;
    QOpenGLContext context;
    std::unique_ptr<QOpenGLFramebufferObject> frame;
    Ui::Camera camera;
    std::unique_ptr<Ui::Lighting> lighting;
    // Stays false when the constructor gives up early; frame and lighting are null then, and
    // draw() must not be called.
    bool valid = false;

    View()
    {
        QSurfaceFormat format;
        // The matrix stack, GL_LIGHTING and glBegin exist only in the compatibility profile.
        format.setProfile(QSurfaceFormat::CompatibilityProfile);
        format.setDepthBufferSize(24);
        surface.setFormat(format);
        surface.create();
        context.setFormat(format);
        if (!surface.isValid() || !context.create() || !context.makeCurrent(&surface))
            return;
        frame.reset(new QOpenGLFramebufferObject(Width, Height, QOpenGLFramebufferObject::Depth));
        // Stays bound from here on, so later draws land in it and not in the offscreen surface.
        frame->bind();
        // As the view sets itself up.
        lighting.reset(new Ui::Lighting(300.0f, float(M_PI / 3.0), float(M_PI / 4.0)));
        Ui::GLWidget::initializeViewState(*lighting);
        camera.setRotationAngles(-60, 0, 30);
        glViewport(0, 0, Width, Height);
        // For a width of 1024 this is floor(1448.15) = 1448, which puts the clip planes at -724
        // and 724.
        const float depth = std::floor(std::sqrt(2.0f) * float(Width));
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        // One unit is one pixel before the camera's transformation: x runs from -512 to 512 and y
        // from -384 to 384.
        glOrtho(-Width * 0.5, Width * 0.5, -Height * 0.5, Height * 0.5, -depth * 0.5, depth * 0.5);
        glMatrixMode(GL_MODELVIEW);
        valid = true;
    }

    enum Part { Whole, VerticesOnly, OnePixel };

    void draw(TotalVolume &volume, Part part = Whole)
    {
        camera.apply();
        lighting->uploadPositions();
        glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
        // Cleared before the discard and the scissor are switched on, since both act on glClear
        // too: this way each part pays for the same full clear.
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
        glEnable(GL_LIGHTING);
        if (part == VerticesOnly)
            glEnable(GL_RASTERIZER_DISCARD);
        if (part == OnePixel) {
            glEnable(GL_SCISSOR_TEST);
            glScissor(0, 0, 1, 1);
        }
        volume.getPainter().paint(true, false);
        // Both are switched off whatever the part was, so the next draw starts from the normal
        // state; disabling what is not enabled does nothing.
        glDisable(GL_RASTERIZER_DISCARD);
        glDisable(GL_SCISSOR_TEST);
        // Waits until the frame is really drawn; without it the loop would time little more than
        // the queueing of commands.
        glFinish();
    }
};

// Set by main while the benchmarks run, as the registered functions have no other way to reach the
// context. Not owned.
View *view = nullptr;

// Built and etched at the first call, then shared by the substrate benchmarks, so the etch runs
// once per process.
boost::shared_ptr<TotalVolume> etchedSubstrate()
{
    static boost::shared_ptr<TotalVolume> volume;
    if (!volume) {
        volume = BenchSupport::makeVolume(100, 100, 80, [](unsigned x, unsigned y, unsigned z) {
            // A window of 40 × 40 cells in the oxide: at z = 31 the cell (10, 10) is oxide and
            // (50, 50) is empty.
            const bool opening = x >= 30 && x < 70 && y >= 30 && y < 70;
            return z < 30 ? Si : (z < 32 && !opening ? Oxide : 0);
        });
        volume->rebuildSiLattice();
        Core::Operations::AtomicStructureSimpleSiWetEtch etch(volume.get(), 10.0);
        etch.runEtching();
    }
    return volume;
}

// Silicon below z = 64 under an oxide film up to z = 72, with trenches 16
// cells wide every 32 cells along x, 24 cells deep.
boost::shared_ptr<TotalVolume> trench()
{
    static boost::shared_ptr<TotalVolume> volume;
    if (!volume)
        volume = BenchSupport::makeVolume(256, 256, 128, [](unsigned x, unsigned, unsigned z) {
            // Open where x % 32 is 8 to 23, which gives 8 trenches over the 256 cells. From z = 48
            // to 71 they pass through 8 cells of oxide and 16 of silicon.
            const bool cut = x % 32 >= 8 && x % 32 < 24 && z >= 48;
            if (cut || z >= 72)
                return 0;
            return z < 64 ? Si : Oxide;
        });
    return volume;
}

// The constants below fill this by position, so the order of the fields must match theirs.
struct Options
{
    int surface;
    bool atoms, links, unitCells;
    View::Part part;
};

// Sets up the painter, draws once to warm up, draws once to count, and only then times frames; the
// loop holds nothing but draws.
void frame(benchmark::State &state, boost::shared_ptr<TotalVolume> (*make)(), Options o)
{
    if (!view || !view->valid) {
        state.SkipWithError("no OpenGL context");
        return;
    }
    const auto volume = make();
    TotalVolumePainter &painter = volume->getPainter();
    // The volume and its painter are shared between benchmarks, so each option is written here,
    // also when false; otherwise the one run before would leak into this one.
    painter.setSurfaceAlgorithm(o.surface);
    painter.setRenderSiAtoms(o.atoms);
    painter.setRenderSiLinks(o.links);
    painter.setRenderSiUnitCells(o.unitCells);
    painter.setRenderSiUnitCellOutlines(false);
    painter.setRenderSurfaceAtomsOnly(true);
    painter.rebuild();
    // Work that is done only at the first draw after the rebuild lands here, outside both the
    // counters and the timing.
    view->draw(*volume);

    QOpenGLExtraFunctions *gl = view->context.extraFunctions();
    GLuint query = 0;
    gl->glGenQueries(1, &query);
    gl->glBeginQuery(GL_PRIMITIVES_GENERATED, query);
    drawCalls = 0;
    // Drawn whole, whatever o.part says, so the partial trench runs report the same primitives and
    // draw calls as the full frame.
    view->draw(*volume);
    const long long calls = drawCalls;
    gl->glEndQuery(GL_PRIMITIVES_GENERATED);
    GLuint primitives = 0;
    // GL_QUERY_RESULT blocks until the count is available.
    gl->glGetQueryObjectuiv(query, GL_QUERY_RESULT, &primitives);
    gl->glDeleteQueries(1, &query);

    for (auto _ : state)
        view->draw(*volume, o.part);

    const auto &atoms = painter.getAtomicRenderer();
    state.counters["lp_threads"] = std::atof(qgetenv("LP_NUM_THREADS").constData());
    state.counters["atoms"] = double(atoms.getShownAtoms().size() + atoms.getBoundaryAtoms().size());
    state.counters["primitives"] = double(primitives);
    state.counters["draw_calls"] = double(calls);
}

const Options Plain{0, false, false, false, View::Whole};
const Options Atoms{0, true, false, false, View::Whole};
const Options Bonds{0, true, true, false, View::Whole};
const Options Cells{0, true, false, true, View::Whole};
const Options Cubes{1, false, false, false, View::Whole};
const Options Tree{2, false, false, false, View::Whole};
// These differ from Plain and Cubes in the part alone, so their times can be set against the whole
// frame of the same surface.
const Options PlainVertices{0, false, false, false, View::VerticesOnly};
const Options PlainOnePixel{0, false, false, false, View::OnePixel};
const Options CubesVertices{1, false, false, false, View::VerticesOnly};
const Options CubesOnePixel{1, false, false, false, View::OnePixel};

// Real time, because a software renderer works in threads of its own, which the CPU time of the
// main thread leaves out.
BENCHMARK_CAPTURE(frame, substrate_atoms, etchedSubstrate, Atoms)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(frame, substrate_atoms_bonds, etchedSubstrate, Bonds)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(frame, substrate_atoms_unit_cells, etchedSubstrate, Cells)
    ->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(frame, substrate_direct, etchedSubstrate, Plain)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(frame, substrate_marching_cubes, etchedSubstrate, Cubes)
    ->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(frame, substrate_octree, etchedSubstrate, Tree)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(frame, trench_direct, trench, Plain)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(frame, trench_marching_cubes, trench, Cubes)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(frame, trench_octree, trench, Tree)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(frame, trench_direct_vertices_only, trench, PlainVertices)
    ->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(frame, trench_direct_one_pixel, trench, PlainOnePixel)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(frame, trench_marching_cubes_vertices_only, trench, CubesVertices)
    ->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(frame, trench_marching_cubes_one_pixel, trench, CubesOnePixel)
    ->Unit(benchmark::kMillisecond)->UseRealTime();

// Runs this program again with LP_NUM_THREADS set to n.
int runWithRendererThreads(char **argv, int n)
{
    // Text still buffered here would otherwise appear after the child's output.
    std::fflush(stdout);
    const pid_t child = fork();
    if (child == 0) {
        setenv("LP_NUM_THREADS", std::to_string(n).c_str(), 1);
        // Names the running binary itself, independent of argv[0] and the working directory. execv
        // returns only when it fails.
        execv("/proc/self/exe", argv);
        // Leaves without flushing stdio buffers or running exit handlers copied from the parent;
        // 127 is the shell's code for a command that was not found.
        _exit(127);
    }
    int status = 0;
    waitpid(child, &status, 0);
    // A child ended by a signal has no exit code and is reported as 1.
    return WIFEXITED(status) ? WEXITSTATUS(status) : 1;
}

} // namespace

int main(int argc, char **argv)
{
    // The children find the variable set and skip this block, so the program does not start itself
    // again and again.
    if (!std::getenv("LP_NUM_THREADS")) {
        const int all = QThread::idealThreadCount();
        const int one = runWithRendererThreads(argv, 1);
        // The run at all threads takes place only if the first one returned 0.
        return one != 0 ? one : runWithRendererThreads(argv, all);
    }
    std::printf("LP_NUM_THREADS=%s\n", std::getenv("LP_NUM_THREADS"));
    qInstallMessageHandler([](QtMsgType, const QMessageLogContext &, const QString &) {});
    // Has to exist before the offscreen surface is made. It also takes Qt's own options out of
    // argv, ahead of the check for unrecognized ones.
    QGuiApplication app(argc, argv);
    View v;
    view = &v;
    benchmark::Initialize(&argc, argv);
    // The 1 also keeps the parent process from starting its second run.
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    view = nullptr;
    return 0;
}
