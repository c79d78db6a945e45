// What the browser build costs the page, beside a floor page that does
// nothing but put one 960x640 ImageData onto its canvas every display frame:
//   - the size of every file the page loads, raw and with gzip -9;
//   - the time from navigation to the first frame on the canvas (a first
//     visit and a visit with the service worker's cache, over loopback);
//   - the main thread's busy time a second (Chromium's TaskDuration, in the
//     thread's CPU time) on the title and in a kingdom with heroes out on
//     the road, and the floor's.
//
//   NODE_PATH=build-web/test-tools/node_modules node tools/perf/web_present.mjs build-web [OTHER_BUILD_WEB...]
//
// Another build's folder (an older commit's, say) is measured beside it, each
// from its own address. The busy times are medians of QUORVATH_ROUNDS rounds
// (9) of QUORVATH_SECONDS seconds (2) each, floor and builds taking turns, so
// that a machine busy with other work weighs on all of them alike.
// playwright-core is the one the browser test installs into build-web/test-tools;
// Chromium is found on the PATH or in QUORVATH_CHROMIUM. A measurement, not a test.
import { createRequire } from 'node:module';
import fs from 'node:fs';
import path from 'node:path';
import zlib from 'node:zlib';

import { findChromium, servePage } from '../web/page_server.mjs';

const require = createRequire(import.meta.url);
const { chromium } = require('playwright-core');

const builds = process.argv.slice(2).map((b) => path.resolve(b));
if (builds.length === 0) {
    console.error('usage: node web_present.mjs BUILD_WEB [OTHER_BUILD_WEB...]');
    process.exit(2);
}
const seconds = Number(process.env.QUORVATH_SECONDS || 2);
const rounds = Number(process.env.QUORVATH_ROUNDS || 9);
const viewport = { width: 2000, height: 1400 };

// The floor: the page's own layout, a canvas of the frame's size shown at
// the largest whole factor, and one ImageData put each display frame (a
// pixel of it changed each time, as a game's frame would).
const kFloorPage = `<!doctype html><html><head><meta charset="utf-8"><style>
  html, body { margin: 0; height: 100%; background: #000; overflow: hidden; }
  body { display: flex; flex-direction: column; }
  #page { flex: 1; position: relative; }
  #canvas { position: absolute; image-rendering: pixelated; }
  #line { margin: 0; padding: 0.3em 0.6em; color: #bbb; font: 14px sans-serif; }
</style></head><body><div id="page"><canvas id="canvas" width="960" height="640"></canvas></div><p id="line">floor</p>
<script>
  const canvas = document.getElementById('canvas'), page = document.getElementById('page').getBoundingClientRect();
  const ratio = window.devicePixelRatio || 1;
  const k = Math.max(1, Math.floor(Math.min(page.width * ratio / 960, page.height * ratio / 640)));
  Object.assign(canvas.style, { width: 960 * k / ratio + 'px', height: 640 * k / ratio + 'px',
                                left: (page.width - 960 * k / ratio) / 2 + 'px', top: (page.height - 640 * k / ratio) / 2 + 'px' });
  const context = canvas.getContext('2d'), image = new ImageData(960, 640), words = new Uint32Array(image.data.buffer);
  words.fill(0xff743f3f);
  let n = 0;
  const frame = () => { words[n++ % words.length] ^= 0xffffff; context.putImageData(image, 0, 0); requestAnimationFrame(frame); };
  requestAnimationFrame(frame);
</script></body></html>`;

// The build's folder, and the floor page at /floor.html.
const serve = (root) => servePage(() => root, {
    answer: (request, response, name) => {
        if (name !== '/floor.html') return false;
        response.writeHead(200, { 'Content-Type': 'text/html' }).end(kFloorPage);
        return true;
    },
});

const state = (page) => page.evaluate(() => Module.ccall('QuorvathState', 'string', [], []));
const field = (line, key) => (line.match(new RegExp(`(?:^| )${key}=(\\S*)`)) || [])[1];
async function waitForState(page, predicate) {
    for (;;) {
        if (predicate(await state(page))) return;
        await page.waitForTimeout(50);
    }
}
// The game has run and shown a frame (a build from before the canvas's own
// present records no time of its first frame: its first step stands in).
async function waitForGame(page) {
    await page.waitForFunction(() => window.Module && Module.calledRun &&
                               (Module.quorvathFirstFrameAt || /(^| )step=[1-9]/.test(Module.ccall('QuorvathState', 'string', [], []))),
                               null, { polling: 'raf', timeout: 120000 });
}
const firstFrameAt = (page) => page.evaluate(() => Module.quorvathFirstFrameAt || NaN);
// A click on the logical screen (480x320), held for three steps.
async function clickLogical(page, x, y) {
    const box = await page.evaluate(() => { const r = Module['canvas'].getBoundingClientRect(); return [r.left, r.top, r.width]; });
    const css = box[2] / 960;
    await page.mouse.move(box[0] + (2 * x + 0.5) * css, box[1] + (2 * y + 0.5) * css);
    await page.mouse.down();
    const at = Number(field(await state(page), 'step'));
    await waitForState(page, (l) => Number(field(l, 'step')) >= at + 3);
    await page.mouse.up();
}

// A meter of a page's main thread: the milliseconds a second its tasks took
// over the next `seconds`, counted in the thread's own CPU time (Chromium's
// TaskDuration in thread ticks), so that other work on the machine does not
// inflate it; and the part of it that ran script.
async function meter(page) {
    const cdp = await page.context().newCDPSession(page);
    await cdp.send('Performance.enable', { timeDomain: 'threadTicks' });
    const read = async () => {
        const { metrics } = await cdp.send('Performance.getMetrics');
        const m = Object.fromEntries(metrics.map((x) => [x.name, x.value]));
        return { task: m.TaskDuration, script: m.ScriptDuration, at: performance.now() / 1000 };
    };
    return async (seconds) => {
        const a = await read();
        await new Promise((resolve) => setTimeout(resolve, seconds * 1000));
        const b = await read();
        const wall = b.at - a.at;
        return { task: (b.task - a.task) * 1000 / wall, script: (b.script - a.script) * 1000 / wall };
    };
}

const median = (values) => [...values].sort((x, y) => x - y)[Math.floor(values.length / 2)];

// Sizes: every file the page asks for, as its resource timing lists them,
// and every file its service worker keeps.
async function sizes(browser, base, root) {
    const context = await browser.newContext({ viewport });
    const page = await context.newPage();
    await page.goto(`${base}/index.html`);
    await waitForGame(page);
    await page.evaluate(() => navigator.serviceWorker.ready);
    await page.waitForFunction(async () => (await navigator.serviceWorker.getRegistration()).active.state === 'activated');
    const loaded = await page.evaluate(async () => {
        const kept = [];
        for (const name of await caches.keys()) for (const r of await (await caches.open(name)).keys()) kept.push(r.url);
        return [location.href, ...performance.getEntriesByType('resource').map((e) => e.name), ...kept,
                new URL('service-worker.js', location.href).href];
    });
    await context.close();
    const files = [...new Set(loaded.map((u) => new URL(u).pathname.slice(1) || 'index.html'))]
        .filter((f) => fs.existsSync(path.join(root, f)));
    let raw = 0, gzip = 0;
    console.log('file                         raw bytes   gzip -9');
    for (const f of files.sort()) {
        const bytes = fs.readFileSync(path.join(root, f));
        const packed = zlib.gzipSync(bytes, { level: 9 }).length;
        raw += bytes.length;
        gzip += packed;
        console.log(`${f.padEnd(26)} ${String(bytes.length).padStart(11)} ${String(packed).padStart(9)}`);
    }
    console.log(`${'everything'.padEnd(26)} ${String(raw).padStart(11)} ${String(gzip).padStart(9)}` +
                `   (${(raw / 1e6).toFixed(2)} MB, ${(gzip / 1e6).toFixed(2)} MB with gzip)`);
}

// The first frame after navigation: five first visits, and five with the
// service worker's cache.
async function firstFrames(browser, base) {
    const firstVisits = [], keptVisits = [];
    for (let i = 0; i < 5; i++) {
        const context = await browser.newContext({ viewport });
        let page = await context.newPage();
        await page.goto(`${base}/index.html`);
        await waitForGame(page);
        firstVisits.push(await firstFrameAt(page));
        await page.evaluate(() => navigator.serviceWorker.ready);
        await page.close();
        page = await context.newPage();
        await page.goto(`${base}/index.html`);
        await waitForGame(page);
        keptVisits.push(await firstFrameAt(page));
        await context.close();
    }
    const ms = (v) => v.map((x) => x.toFixed(0)).join(', ');
    console.log(`first frame after navigation, first visit: median ${median(firstVisits).toFixed(0)} ms (${ms(firstVisits)})`);
    console.log(`first frame after navigation, from the worker's cache: median ${median(keptVisits).toFixed(0)} ms (${ms(keptVisits)})`);
}

// The game's page against the floor page, each in a browser of its own,
// both running all the while, measured in turns: the machine's other work
// weighs on both alike.
async function turns(gameMeter, floorMeter) {
    const game = [], floor = [];
    for (let r = 0; r < rounds; r++) {
        floor.push(await floorMeter(seconds));
        game.push(await gameMeter(seconds));
    }
    return { game, floor };
}

async function main() {
    const servers = await Promise.all(builds.map((b) => serve(b)));
    const bases = servers.map((s) => `http://127.0.0.1:${s.address().port}`);
    const launch = () => chromium.launch({
        executablePath: findChromium(),
        args: ['--disable-gpu', '--disable-quic', '--no-first-run', '--disable-background-networking',
               '--disable-component-update', '--disable-sync'],
    });
    const browser = await launch(), floorBrowser = await launch();
    try {
        for (let b = 0; b < builds.length; b++) {
            console.log(`== ${builds[b]}`);
            await sizes(browser, bases[b], builds[b]);
            await firstFrames(browser, bases[b]);
        }
        const floorPage = await (await floorBrowser.newContext({ viewport })).newPage();
        await floorPage.goto(`${bases[0]}/floor.html`);
        const floorMeter = await meter(floorPage);
        const task = (list) => median(list.map((x) => x.task));
        const script = (list) => median(list.map((x) => x.script));
        const row = (name, list, floor) => console.log(`${name.padEnd(40)} main thread busy ${task(list).toFixed(1).padStart(6)} ms/s` +
            ` (script ${script(list).toFixed(1).padStart(5)} ms/s)` + (floor ? `, ${(task(list) / task(floor)).toFixed(2)} times the floor` : '') +
            `   [${list.map((x) => x.task.toFixed(0)).join(' ')}]`);
        console.log(`medians of ${rounds} turns of ${seconds} s each, a page of ${viewport.width}x${viewport.height}:`);
        for (let b = 0; b < builds.length; b++) {
            const name = `${path.basename(builds[b])}${builds.length > 1 ? ` (${b})` : ''}`;
            const context = await browser.newContext({ viewport });
            const page = await context.newPage();
            await page.goto(`${bases[b]}/index.html`);
            await waitForGame(page);
            await waitForState(page, (l) => field(l, 'scene') === 'Title' && Number(field(l, 'step')) >= 200);
            const gameMeter = await meter(page);
            const title = await turns(gameMeter, floorMeter);
            row('floor page (one ImageData a frame)', title.floor);
            row(`${name}: title`, title.game, title.floor);
            // A game: the news clicked away, three heroes sent out onto the road.
            await clickLogical(page, 170, 240);
            await waitForState(page, (l) => field(l, 'scene') === 'Kingdom');
            await page.waitForTimeout(2000);
            await clickLogical(page, 240, 160);
            for (let i = 0; i < 3; i++) {
                await waitForState(page, (l) => field(l, 'visit') === 'Audience');
                await clickLogical(page, 392, 192);
                await waitForState(page, (l) => field(l, 'visit') !== 'Audience');
            }
            await waitForState(page, (l) => field(l, 'visit') === 'Audience');
            const kingdom = await turns(gameMeter, floorMeter);
            row('floor page (one ImageData a frame)', kingdom.floor);
            row(`${name}: kingdom, 3 heroes out`, kingdom.game, kingdom.floor);
            console.log(`   (the kingdom measured from: ${await state(page)})`);
            await context.close();
        }
    } finally {
        await browser.close();
        await floorBrowser.close();
        for (const s of servers) s.close();
    }
}

main().catch((e) => {
    console.error(`web_present: ${e.message}`);
    process.exit(1);
});
