"""The program's own cost of each frame in the page: the time of the main loop's callback (the
engine's step, its draw list and the WebGL calls that draw it; not the browser's compositing), the
part of it spent in WebGL calls that wait for the browser's GPU process to answer (the error and
state queries, a read of pixels), whether the frame drew into an offscreen target (a cached layer
drawn again), and its draw calls. Installed into a running page; read back as lists."""

# Wraps the loop's iteration and, once the program has its WebGL context, a few of the context's
# calls; a wrapped call costs well under a microsecond.
INSTALL = """(() => {
    if (window.vantorFrameCosts) return;
    const record = window.vantorFrameCosts = {start: [], cost: [], waited: [], offscreen: [], draws: []};
    let offscreen = false, draws = 0, waited = 0, wrapped = null;
    function wrapContext() {
        const gl = typeof GLctx === 'undefined' ? null : GLctx;
        if (!gl || gl === wrapped) return;
        wrapped = gl;
        const bind = gl.bindFramebuffer, elements = gl.drawElements, arrays = gl.drawArrays;
        gl.bindFramebuffer = function (target, framebuffer) {
            if (framebuffer) offscreen = true;
            return bind.call(this, target, framebuffer);
        };
        gl.drawElements = function () { draws++; return elements.apply(this, arguments); };
        gl.drawArrays = function () { draws++; return arrays.apply(this, arguments); };
        for (const name of ['getError', 'getParameter', 'readPixels', 'finish']) {
            const call = gl[name];
            gl[name] = function () {
                const start = performance.now();
                try {
                    return call.apply(this, arguments);
                } finally {
                    waited += performance.now() - start;
                }
            };
        }
    }
    const runIter = Browser.mainLoop.runIter;
    Browser.mainLoop.runIter = function (func) {
        wrapContext();
        offscreen = false;
        draws = 0;
        waited = 0;
        const start = performance.now();
        runIter.call(this, func);
        record.cost.push(performance.now() - start);
        record.start.push(start);
        record.waited.push(waited);
        record.offscreen.push(offscreen);
        record.draws.push(draws);
    };
})()"""


def install(page):
    page.evaluate(INSTALL)


def count(page):
    """Frames recorded since the install."""
    return page.evaluate("window.vantorFrameCosts.cost.length")


def read(page, first=0, end=None):
    """Frames `first` to `end` (by default the last) as {start, cost, waited (ms), offscreen, draws}
    lists."""
    stop = "" if end is None else f", {int(end)}"
    return page.evaluate(f"(() => {{ const r = window.vantorFrameCosts, out = {{}}; "
                         f"for (const key in r) out[key] = r[key].slice({int(first)}{stop}); return out; }})()")


def percentile(values, percent):
    """The `percent` percentile (0..100) by the nearest rank, as the native benchmarks take it."""
    ordered = sorted(values)
    if not ordered:
        return 0
    rank = -(-percent * len(ordered) // 100)
    return ordered[min(max(int(rank), 1), len(ordered)) - 1]


def frames_per_second(starts):
    span = (starts[-1] - starts[0]) / 1000 if len(starts) > 1 else 0
    return (len(starts) - 1) / span if span > 0 else None
