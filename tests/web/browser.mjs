// The browser build played in a real headless Chromium, as a person would:
// the page served on the loopback address, the title, a click on the start
// button, the opening news clicked away, the first hero sent out, the page
// hidden and shown again, and Escape. Every scene is recognised by the
// page's own pixels: the canvas must show, pixel for pixel, what the
// headless runner's frames of the same scene show wherever those frames stand
// still. Screenshots of the whole page go to OUT.
//
//   node browser.mjs BUILD_WEB SHOTS OUT
//
// SHOTS holds the runner's frames (browser.test.sh makes them). Chromium is
// found on the PATH or in QUORVATH_CHROMIUM; playwright-core in NODE_PATH.
import { createRequire } from 'node:module';
import fs from 'node:fs';
import path from 'node:path';
import zlib from 'node:zlib';
import { execFileSync } from 'node:child_process';

import { findChromium, servePage } from '../../tools/web/page_server.mjs';

const require = createRequire(import.meta.url);
const { chromium } = require('playwright-core');

const [buildWeb, shotsDir, outDir] = process.argv.slice(2);
if (!outDir) {
    console.error('usage: node browser.mjs BUILD_WEB SHOTS OUT');
    process.exit(2);
}
const kFrameWidth = 960, kFrameHeight = 640;
// A last guard against a hang only; every wait below ends on the game's state.
const kPatience = 120000;

let failures = 0;
function check(ok, what) {
    console.log(`${ok ? 'ok' : 'FAIL'}: ${what}`);
    if (!ok) failures++;
    return ok;
}

// ---- PNG files (8-bit RGB or RGBA, not interlaced), as the runner and
// Chromium write them.
function readPng(file) {
    const data = fs.readFileSync(file);
    let at = 8, width = 0, height = 0, channels = 0;
    const idat = [];
    while (at < data.length) {
        const length = data.readUInt32BE(at), type = data.toString('latin1', at + 4, at + 8);
        const body = data.subarray(at + 8, at + 8 + length);
        if (type === 'IHDR') {
            width = body.readUInt32BE(0);
            height = body.readUInt32BE(4);
            if (body[8] !== 8 || body[12] !== 0) throw new Error(`${file}: only 8-bit PNG without interlace`);
            channels = { 2: 3, 6: 4 }[body[9]];
            if (!channels) throw new Error(`${file}: colour type ${body[9]}`);
        } else if (type === 'IDAT') {
            idat.push(body);
        }
        at += 12 + length;
    }
    const raw = zlib.inflateSync(Buffer.concat(idat));
    const stride = width * channels, rgb = new Uint8Array(width * height * 3);
    let previous = new Uint8Array(stride), line = new Uint8Array(stride);
    for (let y = 0; y < height; y++) {
        const filter = raw[y * (stride + 1)];
        line = Uint8Array.from(raw.subarray(y * (stride + 1) + 1, (y + 1) * (stride + 1)));
        for (let x = 0; x < stride; x++) {
            const a = x >= channels ? line[x - channels] : 0, b = previous[x];
            const c = x >= channels ? previous[x - channels] : 0;
            let predicted = 0;
            if (filter === 1) predicted = a;
            else if (filter === 2) predicted = b;
            else if (filter === 3) predicted = (a + b) >> 1;
            else if (filter === 4) {
                const pa = Math.abs(b - c), pb = Math.abs(a - c), pc = Math.abs(a + b - 2 * c);
                predicted = pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
            }
            line[x] = (line[x] + predicted) & 255;
        }
        for (let x = 0; x < width; x++)
            for (let k = 0; k < 3; k++) rgb[(y * width + x) * 3 + k] = line[x * channels + k];
        previous = line;
    }
    return { width, height, rgb };
}

// A scene as the runner drew it: the pixels inside the rectangles
// ([left, top, right, bottom] in frame pixels) that stood still over the
// given frames, with their colours, to be matched on the canvas to within
// `tolerance` in every channel.
function sceneOf(name, files, rects, tolerance = 0) {
    const frames = files.map((f) => readPng(path.join(shotsDir, f)).rgb);
    const indices = [], colours = [];
    for (const [left, top, right, bottom] of rects) {
        for (let y = top; y < bottom; y++) {
            for (let x = left; x < right; x++) {
                const i = (y * kFrameWidth + x) * 3;
                if (frames.every((f) => f[i] === frames[0][i] && f[i + 1] === frames[0][i + 1] && f[i + 2] === frames[0][i + 2])) {
                    indices.push(y * kFrameWidth + x);
                    colours.push((frames[0][i] << 16) | (frames[0][i + 1] << 8) | frames[0][i + 2]);
                }
            }
        }
    }
    return { name, indices, colours, tolerance };
}

// ---- The page, served from a folder on 127.0.0.1 at a port the system
// picks: site.root is the folder (a test may change it, a new build at the
// same address); while site.refusing, every request is cut off unanswered.
// site.answered counts the requests answered.
function serve(site) {
    return servePage(() => site.root, {
        answer: (request) => {
            if (!site.refusing) return false;
            request.socket.destroy();
            return true;
        },
        served: () => site.answered++,
    });
}

// ---- What the page is asked, all in one task so the game cannot step in between.
const state = (page) => page.evaluate(() => Module.ccall('QuorvathState', 'string', [], []));
const field = (line, key) => (line.match(new RegExp(`(?:^| )${key}=(\\S*)`)) || [])[1];

async function waitForState(page, what, predicate) {
    const started = Date.now();
    for (;;) {
        const line = await state(page);
        if (predicate(line)) return line;
        if (Date.now() - started > kPatience) {
            check(false, `${what} (the game stood at: ${line})`);
            throw new Error(`gave up waiting for ${what}`);
        }
        await page.waitForTimeout(50);
    }
}

// Waits until the canvas shows the scene: every still pixel of the runner's
// frames the same on the canvas. Reports how many pixels that was, and
// where the first differing one is when they are not.
async function waitForScene(page, scene) {
    await page.evaluate((s) => { window.quorvathScenes = window.quorvathScenes || {}; window.quorvathScenes[s.name] = s; }, scene);
    const started = Date.now();
    let result;
    for (;;) {
        result = await page.evaluate((name) => {
            const s = window.quorvathScenes[name];
            const canvas = Module['canvas'];
            const pixels = canvas.getContext('2d').getImageData(0, 0, canvas.width, canvas.height).data;
            // The canvas holds the frame at its whole steps (of 480x320):
            // frame pixel f is drawn from canvas pixel floor(f * steps / 2) on.
            const steps = canvas.width / 480;
            let count = 0, first = '';
            for (let k = 0; k < s.indices.length; k++) {
                const fx = s.indices[k] % 960, fy = Math.floor(s.indices[k] / 960);
                const i = (Math.floor(fy * steps / 2) * canvas.width + Math.floor(fx * steps / 2)) * 4;
                const seen = (pixels[i] << 16) | (pixels[i + 1] << 8) | pixels[i + 2];
                const want = s.colours[k];
                if (Math.abs(pixels[i] - (want >> 16)) <= s.tolerance && Math.abs(pixels[i + 1] - ((want >> 8) & 255)) <= s.tolerance &&
                    Math.abs(pixels[i + 2] - (want & 255)) <= s.tolerance) continue;
                if (count++ === 0) {
                    first = `first at (${fx}, ${fy}): ` +
                            `${seen.toString(16).padStart(6, '0')} for ${s.colours[k].toString(16).padStart(6, '0')}`;
                }
            }
            return { count, first };
        }, scene.name);
        if (result.count === 0 || Date.now() - started > kPatience) break;
        await page.waitForTimeout(50);
    }
    check(result.count === 0, `the canvas shows the ${scene.name} as the runner draws it ` +
          `(${scene.indices.length} still pixels, ${result.count} differ${result.count ? ', ' + result.first : ''})`);
}

// The page's position of a frame pixel: through the canvas's place on the
// page, to the middle of the screen pixels showing it.
async function pagePoint(page, frameX, frameY) {
    const box = await page.evaluate(() => {
        const r = Module['canvas'].getBoundingClientRect();
        return { left: r.left, top: r.top, width: r.width };
    });
    const cssPerFramePixel = box.width / kFrameWidth;
    return { x: box.left + (frameX + 0.5) * cssPerFramePixel, y: box.top + (frameY + 0.5) * cssPerFramePixel };
}

// A click on the logical screen (480x320), as the README's scripts name
// them: held, as a hand holds it, until the game has run three steps.
async function clickLogical(page, x, y) {
    const p = await pagePoint(page, 2 * x, 2 * y);
    await page.mouse.move(p.x, p.y);
    await page.mouse.down();
    const pressedAt = Number(field(await state(page), 'step'));
    await waitForState(page, 'the button to be seen held', (l) => Number(field(l, 'step')) >= pressedAt + 3);
    await page.mouse.up();
}

async function screenshot(page, name) {
    const file = path.join(outDir, `${name}.png`);
    await page.screenshot({ path: file });
    console.log(`screenshot: ${file}`);
    return file;
}

// The page is scaled like the desktop window: the canvas at the largest
// whole factor that fits, centred, black bars around it, and on the screen
// every still pixel of the scene a square of its own colour.
async function checkLayout(page, file, scene) {
    const layout = await page.evaluate(() => {
        const r = Module['canvas'].getBoundingClientRect(), p = document.getElementById('page').getBoundingClientRect();
        return { left: r.left, top: r.top, width: r.width, height: r.height, pageWidth: p.width, pageHeight: p.height };
    });
    const factor = Math.max(1, Math.floor(Math.min(layout.pageWidth / kFrameWidth, layout.pageHeight / kFrameHeight)));
    check(layout.width === factor * kFrameWidth && layout.height === factor * kFrameHeight,
          `the canvas is ${layout.width}x${layout.height} on a page of ${layout.pageWidth}x${layout.pageHeight}: factor ${factor}`);
    check(Math.abs(layout.left - (layout.pageWidth - layout.width) / 2) <= 1 &&
          Math.abs(layout.top - (layout.pageHeight - layout.height) / 2) <= 1,
          `the canvas is centred (at ${layout.left}, ${layout.top})`);
    const shot = readPng(file);
    let wrong = 0, tested = 0;
    for (let k = 0; k < scene.indices.length; k += 13) {
        const fx = scene.indices[k] % kFrameWidth, fy = Math.floor(scene.indices[k] / kFrameWidth);
        for (let dy = 0; dy < factor; dy++) {
            for (let dx = 0; dx < factor; dx++) {
                const s = ((layout.top + fy * factor + dy) * shot.width + layout.left + fx * factor + dx) * 3;
                tested++;
                if (((shot.rgb[s] << 16) | (shot.rgb[s + 1] << 8) | shot.rgb[s + 2]) !== scene.colours[k]) wrong++;
            }
        }
    }
    check(wrong === 0, `every frame pixel is a ${factor}x${factor} square of its colour on the screen (${tested} screen pixels, ${wrong} wrong)`);
    let lit = 0;
    for (let y = 0; y < shot.height && y < layout.pageHeight; y++) {
        for (let x = 0; x < shot.width; x++) {
            const inside = x >= layout.left && x < layout.left + layout.width && y >= layout.top && y < layout.top + layout.height;
            const s = (y * shot.width + x) * 3;
            if (!inside && (shot.rgb[s] | shot.rgb[s + 1] | shot.rgb[s + 2])) lit++;
        }
    }
    check(lit === 0, `the bars around the frame are black (${lit} pixels lit)`);
}

// The page goes hidden, the browser stops calling it, and it is shown
// again: the time away is not caught up. Then it loses the focus. Chromium is made to hide the page
// (a visibility change) and to freeze it (no display frames at all), as a
// tab in the background is; every display frame's steps are counted.
async function checkHiddenPage(page, cdp) {
    const setHidden = (hidden) => page.evaluate((h) => {
        Object.defineProperty(document, 'hidden', { configurable: true, get: () => h });
        Object.defineProperty(document, 'visibilityState', { configurable: true, get: () => (h ? 'hidden' : 'visible') });
        document.dispatchEvent(new Event('visibilitychange'));
    }, hidden);
    await page.evaluate(() => {
        window.quorvathFrames = [];
        const sample = () => {
            const line = Module.ccall('QuorvathState', 'string', [], []);
            window.quorvathFrames.push({ step: Number(line.match(/step=(\d+)/)[1]), at: performance.now() });
            requestAnimationFrame(sample);
        };
        requestAnimationFrame(sample);
    });
    await page.waitForTimeout(500);
    await setHidden(true);
    await waitForState(page, 'the hidden page to stand still', (l) => field(l, 'active') === '0');
    const before = Number(field(await state(page), 'step'));
    await cdp.send('Page.setWebLifecycleState', { state: 'frozen' });
    await new Promise((resolve) => setTimeout(resolve, 3000));
    await cdp.send('Page.setWebLifecycleState', { state: 'active' });
    const whileHidden = Number(field(await state(page), 'step')) - before;
    const framesBefore = await page.evaluate(() => window.quorvathFrames.length);
    await setHidden(false);
    await waitForState(page, 'the shown page to run again', (l) => field(l, 'active') === '1');
    await page.waitForTimeout(1000);
    const frames = await page.evaluate((from) => window.quorvathFrames.slice(from), framesBefore);
    // The clock runs at most two steps a display frame, and no more than the
    // time that passed allows: 60 a second, and at most one step's worth it
    // held before, and one for rounding. Time away caught up would be five
    // steps more. Slow display frames on a busy machine give more steps a
    // frame, never more than their time.
    let burst = 0;
    for (let i = 1; i < frames.length; i++) burst = Math.max(burst, frames[i].step - frames[i - 1].step);
    const firstFrames = frames.length > 4 ? frames[4].step - frames[0].step : -1;
    const allowed = frames.length > 4 ? Math.floor((frames[4].at - frames[0].at) * 60 / 1000) + 2 : 0;
    check(whileHidden === 0, `no steps while the page was hidden for 3 s (${whileHidden})`);
    check(burst <= 2 && firstFrames >= 0 && firstFrames <= allowed,
          `no burst of steps when the page is shown again: at most ${burst} per display frame, ` +
          `${firstFrames} in its first four frames (their time allows ${allowed})`);

    // Another window takes the focus: the page stands still, shown all the
    // while, and goes on when it has the focus again.
    await page.evaluate(() => window.dispatchEvent(new FocusEvent('blur')));
    await waitForState(page, 'the page without the focus to stand still', (l) => field(l, 'active') === '0');
    const unfocused = Number(field(await state(page), 'step'));
    await page.waitForTimeout(1000);
    const stepsUnfocused = Number(field(await state(page), 'step')) - unfocused;
    await page.evaluate(() => window.dispatchEvent(new FocusEvent('focus')));
    await waitForState(page, 'the page with the focus to run', (l) => field(l, 'active') === '1');
    const focusedAgain = Number(field(await state(page), 'step'));
    await waitForState(page, 'steps again', (l) => Number(field(l, 'step')) > focusedAgain + 10);
    check(stepsUnfocused === 0, `no steps while another window had the focus for 1 s (${stepsUnfocused})`);
}

// ---- Screens of today: a full-HD page and a phone, each in a context of its own.

// A new page of the game in a context made with the options given, at its title.
async function openGame(browser, url, options) {
    const context = await browser.newContext({ locale: kJapanese, ...options });
    const page = await context.newPage();
    const errors = [];
    page.on('pageerror', (e) => errors.push(e.message));
    page.on('console', (m) => { if (m.type() === 'error') errors.push(m.text()); });
    await page.goto(url);
    await page.waitForFunction(() => window.Module && Module.calledRun &&
                               Module.ccall('QuorvathState', 'string', [], []).includes('scene=Title'),
                               null, { polling: 'raf', timeout: kPatience });
    return { context, page, errors };
}

const boxOf = (page, selector) => page.evaluate((s) => {
    const r = document.querySelector(s).getBoundingClientRect();
    return { left: r.left, top: r.top, width: r.width, height: r.height, bottom: r.bottom, right: r.right };
}, selector);

// A full-HD page shows the frame at 1440x960, every game pixel 3x3: the
// screen, pixel for pixel, is the runner's frame enlarged by one and a half
// (screen pixel i showing frame pixel (2i + 1) / 3) wherever the runner's
// title stands still.
async function checkFullHdPage(browser, url, scenes) {
    const { context, page, errors } = await openGame(browser, url, { viewport: { width: 1920, height: 1080 } });
    try {
        await waitForScene(page, { ...scenes.title, name: 'title on a full-HD page' });
        const box = await boxOf(page, '#canvas'), area = await boxOf(page, '#page');
        check(box.width === 1440 && box.height === 960 && box.left === 240 &&
              Math.abs(box.top - (area.height - 960) / 2) <= 1,
              `a 1920x1080 page shows the frame at ${box.width}x${box.height} at (${box.left}, ${box.top})`);
        const shot = readPng(await screenshot(page, 'title-1920x1080'));
        const still = new Int32Array(kFrameWidth * kFrameHeight).fill(-1);
        scenes.title.indices.forEach((index, k) => { still[index] = scenes.title.colours[k]; });
        let tested = 0, wrong = 0, first = '';
        for (let y = 0; y < 960; y++) {
            for (let x = 0; x < 1440; x++) {
                const want = still[Math.floor((2 * y + 1) / 3) * kFrameWidth + Math.floor((2 * x + 1) / 3)];
                if (want < 0) continue;
                const s = ((box.top + y) * shot.width + box.left + x) * 3;
                const seen = (shot.rgb[s] << 16) | (shot.rgb[s + 1] << 8) | shot.rgb[s + 2];
                tested++;
                if (seen !== want && wrong++ === 0) first = ` first at (${x}, ${y}): ${seen.toString(16)} for ${want.toString(16)}`;
            }
        }
        // The game's 2x2 blocks among those pixels, each of which must now be a 3x3 square.
        let blocks = 0;
        for (let gy = 0; gy < 320; gy++) {
            for (let gx = 0; gx < 480; gx++) {
                const i = 2 * gy * kFrameWidth + 2 * gx, c = still[i];
                if (c >= 0 && still[i + 1] === c && still[i + kFrameWidth] === c && still[i + kFrameWidth + 1] === c) blocks++;
            }
        }
        check(tested > 0 && wrong === 0, `the screen is the runner's title enlarged 1.5 times (${tested} screen pixels, ` +
              `${blocks} game pixels each a 3x3 square, ${wrong} wrong${first})`);
        // The page's button, and F9, switch to whole frame steps only and back.
        const canvasWidth = (width) => page.waitForFunction((w) => Module['canvas'].getBoundingClientRect().width === w,
                                                            width, { timeout: kPatience }).then(() => true, () => false);
        await page.click('#scaling');
        const whole = await canvasWidth(960) && await boxOf(page, '#canvas');
        check(whole && whole.height === 640 && whole.left === 480,
              `the whole-steps button shows the frame at 960x640 (at ${whole && whole.left}, ${whole && whole.top})`);
        await page.keyboard.press('F9');
        check(await canvasWidth(1440), 'F9 gives the 1440x960 picture back');
        check(errors.length === 0, `no errors on the full-HD page${errors.length ? ': ' + errors.join(' | ') : ''}`);
    } finally {
        await context.close();
    }
}

// A finger's tap at a logical point (480x320), as playwright's touch screen
// makes it: down and up at once, between two steps of the game.
async function tapLogical(page, x, y) {
    const p = await pagePoint(page, 2 * x, 2 * y);
    await page.touchscreen.tap(p.x, p.y);
}

// ---- Fingers on the equip bar, through the browser's own touch events (CDP).

// One finger's touch event at a logical point (480x320), or its lift.
async function touch(page, cdp, type, x, y) {
    const touchPoints = type === 'touchEnd' ? [] : [{ ...(await pagePoint(page, 2 * x, 2 * y)), id: 1 }];
    await cdp.send('Input.dispatchTouchEvent', { type, touchPoints });
}

const stepOf = async (page) => Number(field(await state(page), 'step'));

// A finger's tap at a logical point held, as a person's tap is, until the
// game has run three steps with it down. (A shorter one, down and up within
// two steps, the game's pointer latch reads as two releases: a double click.)
async function heldTap(page, cdp, x, y) {
    await touch(page, cdp, 'touchStart', x, y);
    const downAt = await stepOf(page);
    await waitForState(page, 'the finger to be seen held', (l) => Number(field(l, 'step')) >= downAt + 3);
    await touch(page, cdp, 'touchEnd');
    await waitForState(page, 'the finger to be seen lifted', (l) => field(l, 'held') === '0');
}

// The canvas's pixels of a logical rectangle [left, top, right, bottom], one
// per logical pixel, as a string to compare.
const canvasRect = (page, rect) => page.evaluate(([left, top, right, bottom]) => {
    const canvas = Module['canvas'], steps = canvas.width / 480;
    const data = canvas.getContext('2d').getImageData(0, 0, canvas.width, canvas.height).data;
    const out = [];
    for (let y = top; y < bottom; y++)
        for (let x = left; x < right; x++) out.push(data[(Math.floor(y * steps) * canvas.width + Math.floor(x * steps)) * 4 + 1]);
    return out.join(',');
}, rect);

// The canvas's pixels of a logical rectangle once they have stood still for
// ten steps in a row (the equip bar fades in over a few).
async function stillRect(page, rect) {
    let pixels = await canvasRect(page, rect);
    for (let at = await stepOf(page), still = 0; still < 10;) {
        await waitForState(page, 'the next step', (l) => Number(field(l, 'step')) > at);
        at = await stepOf(page);
        const now = await canvasRect(page, rect);
        still = now === pixels ? still + 1 : 0;
        pixels = now;
    }
    return pixels;
}

// With the first hero's equip bar open: the chest takes his three things
// back into the storehouse, which then shows, in item order, the short
// sword, the axe, the dragon lance, the robes, the speed mantle and the
// circlet. A tap on the robes (the fourth cell) shows what they would give
// him, a second tap hands one over: the storehouse holds one thing less.
async function checkEquipByTaps(page, cdp, name) {
    const kRobeCell = [192, 160, 256, 288];
    const before = Number(field(await state(page), 'store'));
    await heldTap(page, cdp, 376, 32);
    await waitForState(page, `the chest's things back in the storehouse (${name})`,
                       (l) => Number(field(l, 'store')) === before + 3);
    // The bar fades back in after the chest.
    const cell = await stillRect(page, kRobeCell);
    await heldTap(page, cdp, 224, 230);
    const previewAt = await stepOf(page);
    await waitForState(page, 'a step after the first tap', (l) => Number(field(l, 'step')) > previewAt);
    const preview = await state(page);
    const raised = await canvasRect(page, kRobeCell);
    check(Number(field(preview, 'store')) === before + 3 && field(preview, 'visit') === 'EquipOpen' && raised !== cell,
          `a tap on the robes raises their cell and hands nothing over (storehouse ${field(preview, 'store')}, ${name})`);
    await screenshot(page, `phone-${name}-equip-preview`);
    await heldTap(page, cdp, 224, 230);
    const equipped = await waitForState(page, `the robe handed over by a second tap (${name})`,
                                        (l) => Number(field(l, 'store')) === before + 2);
    check(field(equipped, 'visit') === 'EquipOpen',
          `a second tap on the robes puts one on the hero (storehouse ${before + 3} to ${field(equipped, 'store')}, ${name})`);
}

// A finger drawn leftwards along the bar, 10 pixels a move, each move sent
// once the step counter has passed the one read after the move before (waited
// for in the page, a display frame at a time): every move is seen by a step,
// and no two moves come between the same two steps. The game reads a drag's
// movement on one step only: the third the button is down takes the
// pointer's move since the second as the row's speed, and the row glides on
// from it, slower by a tenth every step, however the finger goes on. So the
// row's speed, read every display frame, rises once to 10 (or a tenth less
// for each step run unseen in the same frame) and only falls after. When the
// second and third steps came in one display frame, with no move between
// them, the speed stays 0: the drag is tried again. Six things are too few
// for the row to move: it only moves while its last icon would stay right of
// x = 416, so it needs eight; its pixels stay as they were.
async function checkFingerDrag(page, cdp, name) {
    const kBar = [0, 160, 480, 280], kMove = 10, y = 230;
    // The row's speed and the step it stood at, every display frame while window.quorvathGlide is set.
    await page.evaluate(() => {
        const sample = () => {
            const line = Module.ccall('QuorvathState', 'string', [], []);
            if (window.quorvathGlide) {
                window.quorvathGlide.push([Number(line.match(/step=(\d+)/)[1]), Number(line.match(/barspeed=(\S+)/)[1])]);
            }
            requestAnimationFrame(sample);
        };
        requestAnimationFrame(sample);
    });
    const waitForStep = (n) => page.waitForFunction((m) => Number(Module.ccall('QuorvathState', 'string', [], [])
                                                                  .match(/step=(\d+)/)[1]) >= m,
                                                    n, { polling: 'raf', timeout: kPatience });
    const bar = await stillRect(page, kBar);
    let moved = false, attempts = 0, report = '';
    while (!moved && attempts < 5) {
        attempts++;
        await page.evaluate(() => { window.quorvathGlide = []; });
        // Each event with the step count read after it.
        let after = 0, moves = 0;
        const send = async (type, x, yy = y) => {
            await touch(page, cdp, type, x, yy);
            after = await stepOf(page);
        };
        await send('touchStart', 300);
        for (let x = 300 - kMove; x >= 200; x -= kMove) {
            await waitForStep(after + 1);
            await send('touchMove', x);
            moves++;
        }
        // Off the bar before lifting, so the lift selects nothing.
        await send('touchMove', 200, 100);
        const pointer = field(await state(page), 'pointer');
        await touch(page, cdp, 'touchEnd');
        await waitForState(page, 'the drag let go', (l) => field(l, 'held') === '0');
        const glide = await page.evaluate(() => { const g = window.quorvathGlide; window.quorvathGlide = null; return g; });
        const speeds = glide.map(([, v]) => Math.abs(v));
        const peak = speeds.indexOf(Math.max(...speeds));
        const fallsAfter = speeds.slice(peak).every((v, i, a) => i === 0 || v <= a[i - 1]);
        const unseen = Math.round(Math.log(speeds[peak] / kMove) / Math.log(0.9));
        report = `drag ${attempts} (${name}): ${moves} moves over ${glide[glide.length - 1][0] - glide[0][0]} steps, ` +
                 `the pointer to ${pointer}; the row's speed rose to ${glide[peak][1]} at step ${glide[peak][0]}`;
        console.log(report);
        if (speeds[peak] === 0) continue;  // the second and third steps came in one display frame
        check(unseen >= 0 && unseen <= 3 && Math.abs(speeds[peak] - kMove * 0.9 ** unseen) < 0.06 && fallsAfter,
              `a finger's drag sets the equip bar's row gliding at its move of one step, ${kMove} ` +
              `(${unseen} steps unseen), and only slower after (${report})`);
        moved = true;
    }
    check(moved, `a drag with a move between its second and third steps, in ${attempts} tries (${report})`);
    check(await canvasRect(page, kBar) === bar, `six things are too few for the row to move: it stands where it stood (${name})`);
}

// A phone (touch, three device pixels a CSS pixel) held across and upright:
// the picture fills the screen's height across, the width upright with the
// request to turn the phone under it; taps start a game, clear the news and
// open the equip bar, take the hero's things back and put the robes on him;
// a finger's drag over the bar sets its row gliding; the page itself never
// scrolls or zooms, and the first tap lets the sound out.
async function checkPhone(browser, url, scenes, width, height) {
    const across = width > height, name = across ? 'across' : 'upright';
    const { context, page, errors } = await openGame(browser, url, {
        viewport: { width, height }, isMobile: true, hasTouch: true, deviceScaleFactor: 3 });
    try {
        const box = await boxOf(page, '#canvas');
        if (across) {
            check(box.height >= 0.9 * height && box.width <= width && Math.abs(box.width / box.height - 1.5) < 0.01,
                  `a phone held across (${width}x${height}) shows the frame at ${box.width}x${box.height}, ` +
                  `${Math.round(100 * box.height / height)}% of its height`);
        } else {
            const turn = await boxOf(page, '#turn');
            const text = await page.textContent('#turn');
            check(box.width >= 0.9 * width && Math.abs(box.width / box.height - 1.5) < 0.01,
                  `a phone held upright (${width}x${height}) shows the frame at ${box.width}x${box.height} across its width`);
            check(turn.height > 0 && turn.top >= box.bottom - 1 && turn.bottom <= height && text === '横向きにしてください',
                  `under the picture (to ${Math.round(box.bottom)}) the page asks to turn the phone: "${text}" ` +
                  `at ${Math.round(turn.top)}..${Math.round(turn.bottom)}`);
        }
        await waitForScene(page, { ...scenes.title, name: `title on a phone held ${name}` });
        await screenshot(page, `phone-${name}-title`);
        const audio = await page.evaluate(async () => {
            await Module.SDL2.audioContext.suspend();
            return Module.SDL2.audioContext.state;
        });
        check(audio === 'suspended', `no sound before the first tap (the audio is ${audio})`);
        await tapLogical(page, 170, 240);
        await waitForState(page, `a game started by a tap (${name})`, (l) => field(l, 'scene') === 'Kingdom');
        await page.waitForFunction(() => Module.SDL2.audioContext.state === 'running', null, { timeout: kPatience })
            .catch(() => {});
        check(await page.evaluate(() => Module.SDL2.audioContext.state) === 'running', `the first tap started the sound (${name})`);
        await waitForScene(page, { ...scenes.news, name: `opening news (${name})` });
        await tapLogical(page, 240, 160);
        await waitForState(page, `the first audience after a tap (${name})`, (l) => field(l, 'visit') === 'Audience');
        await waitForScene(page, { ...scenes.audience, name: `audience buttons (${name})` });
        await tapLogical(page, 336, 192);
        await waitForState(page, `the equip bar opened by a tap (${name})`, (l) => field(l, 'visit') === 'EquipOpen');
        await waitForScene(page, { ...scenes.equip, name: `equip bar (${name})` });
        await screenshot(page, `phone-${name}-equip`);
        const cdp = await context.newCDPSession(page);
        await checkEquipByTaps(page, cdp, name);
        await checkFingerDrag(page, cdp, name);
        const scroll = await page.evaluate(() => ({
            x: window.scrollX, y: window.scrollY, scale: window.visualViewport ? window.visualViewport.scale : 1,
            high: document.documentElement.scrollHeight, wide: document.documentElement.scrollWidth,
            touch: getComputedStyle(document.body).touchAction, select: getComputedStyle(document.body).userSelect }));
        check(scroll.x === 0 && scroll.y === 0 && scroll.scale === 1 && scroll.high <= height && scroll.wide <= width &&
              scroll.touch === 'none' && scroll.select === 'none',
              `the page did not scroll or zoom (${JSON.stringify(scroll)})`);
        const fullscreen = await page.evaluate(() => {
            const b = document.getElementById('fullscreen');
            return b.offsetWidth > 0 && b.textContent;
        });
        check(Boolean(fullscreen), `the page has a fullscreen button: "${fullscreen}"`);
        check(errors.length === 0, `no errors on the phone held ${name}${errors.length ? ': ' + errors.join(' | ') : ''}`);
    } finally {
        await context.close();
    }
}

// ---- The page as an app: its manifest, and its service worker keeping the
// build for playing with no network, and a new build taking over whole.
const metaBuild = (page) => page.evaluate(() => document.querySelector('meta[name=quorvath-build]').content);
const keptCaches = (page) => page.evaluate(async () => (await caches.keys()).filter((k) => k.startsWith('quorvath-')));

async function waitForTitle(page) {
    await page.waitForFunction(() => window.Module && Module.calledRun &&
                               Module.ccall('QuorvathState', 'string', [], []).includes('scene=Title'),
                               null, { polling: 'raf', timeout: kPatience });
}

function pngSize(buffer) {
    const b = Buffer.from(buffer);
    return b.toString('latin1', 12, 16) === 'IHDR' ? `${b.readUInt32BE(16)}x${b.readUInt32BE(20)}` : 'no PNG';
}

// The files the page loads besides itself (the build lists them).
const shippedFiles = (folder) => fs.readFileSync(path.join(folder, 'web-files.txt'), 'utf8').split('\n').filter(Boolean);

// The build folder copied and stamped again with another version, as the
// next release served at the same address would be.
function nextBuild(build) {
    const folder = fs.mkdtempSync(path.join(outDir, 'next-build-'));
    for (const name of ['web-files.txt', ...shippedFiles(buildWeb)]) fs.copyFileSync(path.join(buildWeb, name), path.join(folder, name));
    const version = `${build.slice(0, build.lastIndexOf('-'))}-next`;
    const source = path.resolve(path.dirname(new URL(import.meta.url).pathname), '..', '..');
    execFileSync('cmake', [`-DQUORVATH_SOURCE_DIR=${source}`, `-DQUORVATH_WEB_DIR=${folder}`, `-DQUORVATH_VERSION=${version}`,
                           '-P', path.join(source, 'tools', 'web', 'stamp.cmake')], { stdio: 'ignore' });
    return folder;
}

// The page follows the browser's languages: every page here is opened by a
// Japanese browser, the game's own language, whatever the machine's.
const kJapanese = 'ja-JP';

async function checkInstalledApp(browser, site, url) {
    const context = await browser.newContext({ viewport: { width: 1000, height: 700 }, locale: kJapanese });
    const errors = [];
    const open = async () => {
        const page = await context.newPage();
        page.on('pageerror', (e) => errors.push(e.message));
        page.on('console', (m) => { if (m.type() === 'error') errors.push(m.text()); });
        await page.goto(url);
        await waitForTitle(page);
        return page;
    };
    let folder = null;
    try {
        // The first visit: the manifest as Chromium reads it, and its icons.
        let page = await open();
        const build = await metaBuild(page);
        const cdp = await context.newCDPSession(page);
        const { url: manifestUrl, errors: manifestErrors, data } = await cdp.send('Page.getAppManifest');
        check(manifestUrl.endsWith('/manifest.webmanifest') && manifestErrors.length === 0 && data,
              `the page links its manifest, which Chromium reads without errors (${JSON.stringify(manifestErrors)})`);
        const manifest = JSON.parse(data || '{}');
        check(manifest.name === 'Quorvath - T o r b a n -' && manifest.short_name === 'Quorvath' &&
              manifest.display === 'fullscreen' && manifest.orientation === 'landscape' &&
              /^#[0-9a-f]{6}$/.test(manifest.theme_color) && /^#[0-9a-f]{6}$/.test(manifest.background_color) &&
              new URL(manifest.start_url, manifestUrl).href === url,
              `the manifest names the game, starts the page fullscreen in landscape (${manifest.display}, ${manifest.orientation})`);
        const icons = await Promise.all((manifest.icons || []).map(async (icon) => {
            const response = await page.request.get(new URL(icon.src, manifestUrl).href);
            return `${icon.sizes}=${response.ok() ? pngSize(await response.body()) : response.status()}`;
        }));
        check(icons.includes('192x192=192x192') && icons.includes('512x512=512x512'),
              `the manifest's icons are the crown at 192 and 512 pixels (${icons.join(', ')})`);
        // The test's own browser context is a private one, where nothing installs.
        const installable = await cdp.send('Page.getInstallabilityErrors').catch((e) => ({ failed: e.message }));
        const blocking = (installable.installabilityErrors || [{ errorId: installable.failed }])
            .filter((e) => e.errorId !== 'in-incognito');
        check(blocking.length === 0, `Chromium finds nothing in the page against installing it (${JSON.stringify(blocking)})`);
        // The worker has kept every file of this build.
        await page.evaluate(() => navigator.serviceWorker.ready);
        const files = shippedFiles(buildWeb);
        const kept = await page.evaluate(async (name) => (await (await caches.open(name)).keys()).map((r) => new URL(r.url).pathname.slice(1)),
                                         `quorvath-${build}`);
        const missing = ['index.html', ...files].filter((f) => !kept.includes(f));
        check(missing.length === 0, `the service worker keeps all ${kept.length} files of build ${build}` +
              (missing.length ? ` (missing: ${missing.join(', ')})` : ''));
        await page.close();

        // The second visit with the network cut: the title, and a game starts.
        const answered = site.answered;
        site.refusing = true;
        await context.setOffline(true);
        page = await open();
        check(await metaBuild(page) === build, 'with no network the page of the kept build starts');
        // The start button takes a click once the title has come in, as the runner's scripts click it.
        await waitForState(page, 'the title to come in', (l) => Number(field(l, 'step')) >= 200);
        await clickLogical(page, 170, 240);
        await waitForState(page, 'a game to start with no network', (l) => field(l, 'scene') === 'Kingdom');
        check(site.answered === answered, `with no network the title came and a game started (${site.answered - answered} requests answered)`);
        await page.close();
        await context.setOffline(false);
        site.refusing = false;

        // A new build at the same address: the next visit shows it; its
        // worker keeps it whole, takes over once the old build's page is
        // closed and deletes the old build's files.
        folder = nextBuild(build);
        site.root = folder;
        page = await open();
        const newBuild = await metaBuild(page);
        check(newBuild !== build && newBuild.includes('-next-'), `the next visit shows the new build (${newBuild}, was ${build})`);
        await page.waitForFunction(async () => {
            const registration = await navigator.serviceWorker.getRegistration();
            return registration && registration.waiting && registration.waiting.state === 'installed';
        }, null, { polling: 100, timeout: kPatience });
        await page.close();
        const activated = async () => {
            for (const worker of context.serviceWorkers()) {
                const seen = await worker.evaluate(() => [kBuild, self.serviceWorker.state]).catch(() => null);
                if (seen && seen[0] === newBuild && seen[1] === 'activated') return true;
            }
            return false;
        };
        const started = Date.now();
        while (!(await activated()) && Date.now() - started < kPatience) await new Promise((r) => setTimeout(r, 100));
        site.refusing = true;
        await context.setOffline(true);
        page = await open();
        const loaded = await page.evaluate(() => performance.getEntriesByType('resource').map((e) => e.name)
                                                 .filter((n) => /quorvath\.(js|wasm|data)/.test(n)));
        const caches = await keptCaches(page);
        check(await metaBuild(page) === newBuild && loaded.length === 3 &&
              loaded.every((n) => new URL(n).searchParams.get('build') === newBuild),
              `with no network again, the new build starts whole (${loaded.map((n) => path.basename(n)).join(', ')})`);
        check(caches.length === 1 && caches[0] === `quorvath-${newBuild}`, `only the new build is kept (${caches.join(', ')})`);
        await page.close();
        check(errors.length === 0, `no errors on the installed page${errors.length ? ': ' + errors.join(' | ') : ''}`);
    } finally {
        site.refusing = false;
        await context.close();
        if (folder) fs.rmSync(folder, { recursive: true, force: true });
    }
}

async function main() {
    fs.mkdirSync(outDir, { recursive: true });
    // The title without its parade (the walkers' hats reach up to row 296,
    // where the three frames need not show one but a screenshot may), the
    // band of the opening news over the frozen road (the clouds drift on, the king dozes off), the buttons of
    // an audience, the merchant's shelf of a new game, and the equip bar with the storehouse of a new game and
    // the one number the system font draws, top left. That number is SDL_ttf's
    // and FreeType's, whose build for the browser gives an anti-aliased edge
    // a step lighter or darker now and then (with or without HarfBuzz); every
    // pixel of our own rasteriser is the same to the bit.
    const scenes = {
        title: sceneOf('title', ['title-1.png', 'title-2.png', 'title-3.png'], [[0, 0, 960, 296], [0, 470, 960, 640]]),
        news: sceneOf('opening news', ['news-1.png', 'news-2.png'], [[0, 120, 960, 200]]),
        audience: sceneOf('audience buttons', ['audience-1.png', 'audience-2.png'], [[620, 330, 960, 560]]),
        shop: sceneOf('merchant\'s shelf', ['shop-1.png', 'shop-2.png'], [[290, 30, 930, 420]]),
        equip: sceneOf('equip bar', ['equip-1.png', 'equip-2.png'], [[0, 320, 760, 580]]),
        systemFont: sceneOf('system font\'s number', ['equip-1.png', 'equip-2.png'], [[0, 0, 20, 20]], 2),
    };
    const site = { root: path.resolve(buildWeb), refusing: false, answered: 0 };
    const server = await serve(site);
    const url = `http://127.0.0.1:${server.address().port}/index.html`;
    const browser = await chromium.launch({
        executablePath: findChromium(),
        // Nothing of Chromium's own reaches out to the network.
        args: ['--disable-gpu', '--disable-quic', '--no-first-run', '--disable-background-networking',
               '--disable-component-update', '--disable-sync'],
    });
    try {
        // A page that holds the frame twice: 2000 wide less nothing, 1400 high less the line of text.
        const viewport = { width: 2000, height: 1400 };
        const context = await browser.newContext({ viewport, locale: kJapanese });
        const page = await context.newPage();
        const errors = [];
        page.on('pageerror', (e) => errors.push(e.message));
        page.on('console', (m) => { if (m.type() === 'error') errors.push(m.text()); });
        await page.goto(url);

        // The title, and how long the page took to show it.
        await waitForTitle(page);
        const toTitle = await page.evaluate(() => performance.now());
        console.log(`from the page's load to the title: ${Math.round(toTitle)} ms`);
        const first = await state(page);
        console.log(`state: ${first}`);
        check(field(first, 'textures') === '16' && field(first, 'sounds') === '8' && field(first, 'fonts') === '1' &&
              field(first, 'music') === '1', 'every picture, sound, the font and the music player are there');
        // A document's title loses its trailing blank as the browser reads it.
        check(await page.title() === 'Quorvath - T o r b a n -', `the page is titled as the window: "${await page.title()}"`);
        const icons = await page.evaluate(() => Promise.all(Array.from(document.querySelectorAll('link[rel=icon]'),
                                                                      async (l) => (await fetch(l.href)).ok)));
        check(icons.length > 0 && icons.every(Boolean), `the game's icon is the page's (${icons.length} sizes)`);
        const line = await page.textContent('#line');
        check(line.startsWith('Mouse only:'), `under the frame, one line of how to play: "${line}"`);
        await waitForScene(page, scenes.title);
        await checkLayout(page, await screenshot(page, 'title'), scenes.title);
        // How fast the game runs here, for the log: the clock's 60 a second
        // is the frame clock's own rule, tested where time is not the machine's.
        const rate = await page.evaluate(async () => {
            const step = () => Number(Module.ccall('QuorvathState', 'string', [], []).match(/step=(\d+)/)[1]);
            const s0 = step(), t0 = performance.now();
            await new Promise((resolve) => setTimeout(resolve, 2000));
            return (step() - s0) / ((performance.now() - t0) / 1000);
        });
        console.log(`steps per second on the title: ${rate.toFixed(1)}`);
        // Smaller pages: the frame at factor 1, then shrunk to fit with its
        // shape kept, as the desktop's window shows it; then the first page
        // again, waited for like the others: the page tells the game of its
        // size only when it next lays itself out, and a click placed before
        // that would land where the shrunk frame stood.
        for (const [width, height, factor] of [[1100, 700, 1], [700, 500, 0], [viewport.width, viewport.height, 2]]) {
            const before = await page.evaluate(() => Module['canvas'].getBoundingClientRect().width);
            await page.setViewportSize({ width, height });
            // The game places the canvas when the page tells it of the new size.
            const r = await page.waitForFunction((was) => {
                const box = Module['canvas'].getBoundingClientRect(), p = document.getElementById('page').getBoundingClientRect();
                return box.width !== was && { width: box.width, height: box.height, pageWidth: p.width, pageHeight: p.height };
            }, before, { timeout: kPatience }).then((h) => h.jsonValue());
            const fits = factor > 0 ? r.width === 960 * factor && r.height === 640 * factor
                                    : r.width <= r.pageWidth && r.height <= r.pageHeight &&
                                      (r.width === r.pageWidth || r.height === Math.floor(r.pageHeight)) &&
                                      Math.abs(r.width / r.height - 1.5) < 0.01;
            check(fits, `a page of ${r.pageWidth}x${r.pageHeight} shows the frame at ${r.width}x${r.height}` +
                  (factor > 0 ? ` (factor ${factor})` : ' (shrunk)'));
            if (factor === 1) await screenshot(page, 'title-factor-1');
            else if (factor === 0) await screenshot(page, 'title-shrunk');
        }
        // A player's browser holds the page's sound back until the first click
        // or key; this Chromium does not, so it is made to, as the page is
        // written for.
        const before = await page.evaluate(async () => {
            await Module.SDL2.audioContext.suspend();
            return Module.SDL2.audioContext.state;
        });
        check(before === 'suspended', `no sound before the first click (the audio is ${before})`);

        // What the mixer sends the speakers, listened to from here on.
        await page.evaluate(() => {
            const audio = Module.SDL2.audio, context = Module.SDL2.audioContext;
            const analyser = context.createAnalyser();
            analyser.fftSize = 2048;
            audio.scriptProcessorNode.connect(analyser);
            const samples = new Float32Array(analyser.fftSize);
            window.quorvathLoudest = 0;  // set back to 0 to listen afresh
            const listen = () => {
                analyser.getFloatTimeDomainData(samples);
                for (const s of samples) window.quorvathLoudest = Math.max(window.quorvathLoudest, Math.abs(s));
                requestAnimationFrame(listen);
            };
            requestAnimationFrame(listen);
        });

        // Start: the button's confirmation sound is heard, the news comes in.
        await clickLogical(page, 170, 240);
        await waitForState(page, 'a game to start', (l) => field(l, 'scene') === 'Kingdom');
        check(await page.evaluate(() => Module.SDL2.audioContext.state) === 'running', 'the first click started the sound');
        await page.waitForFunction(() => window.quorvathLoudest > 0.01, null, { timeout: kPatience }).catch(() => {});
        const loudest = await page.evaluate(() => window.quorvathLoudest);
        check(loudest > 0.01, `the start button's sound reached the speakers (peak ${loudest.toFixed(3)})`);
        await waitForScene(page, scenes.news);
        await screenshot(page, 'news');

        // The news clicked away; the first hero comes before the king.
        await clickLogical(page, 240, 160);
        await waitForState(page, 'the first audience', (l) => field(l, 'visit') === 'Audience');
        await waitForScene(page, scenes.audience);
        await screenshot(page, 'audience');
        const waiting = Number(field(await state(page), 'waiting'));

        // The merchant: his shelf, and his tune from its rendering, heard
        // once the bag's sound has died away; sent away again.
        await clickLogical(page, 445, 245);
        await waitForState(page, 'the merchant', (l) => field(l, 'visit') === 'Shop');
        await waitForScene(page, scenes.shop);
        await screenshot(page, 'shop');
        const shopAt = Number(field(await state(page), 'step'));
        await waitForState(page, 'the bag\'s sound to end', (l) => Number(field(l, 'step')) >= shopAt + 30);
        await page.evaluate(() => { window.quorvathLoudest = 0; });
        // Listened to for a second of the game's time at least, and on a busy
        // machine, where the page's sound may come late, for up to ten.
        await waitForState(page, 'a second of the shop', (l) => Number(field(l, 'step')) >= shopAt + 90);
        let tune = await page.evaluate(() => window.quorvathLoudest);
        for (let step = shopAt + 90; tune <= 0.01 && step < shopAt + 600; step += 30) {
            await waitForState(page, 'more of the shop', (l) => Number(field(l, 'step')) >= step + 30);
            tune = await page.evaluate(() => window.quorvathLoudest);
        }
        check(tune > 0.01, `the shop's tune is heard (peak ${tune.toFixed(3)}, the bag's sound over)`);
        await clickLogical(page, 432, 240);
        await waitForState(page, 'the audience after the merchant', (l) => field(l, 'visit') === 'Audience');
        await waitForScene(page, { ...scenes.audience, name: 'audience buttons after the merchant' });

        // The equip bar opened and closed again.
        await clickLogical(page, 336, 192);
        await waitForState(page, 'the equip bar', (l) => field(l, 'visit') === 'EquipOpen');
        await waitForScene(page, scenes.equip);
        await waitForScene(page, scenes.systemFont);
        await screenshot(page, 'equip');
        await clickLogical(page, 377, 85);
        await waitForState(page, 'the audience again', (l) => field(l, 'visit') === 'Audience');
        await waitForScene(page, { ...scenes.audience, name: 'audience buttons after the equip bar' });

        // Sortie: the hero walks out onto the road and the next one comes in.
        await clickLogical(page, 392, 192);
        await waitForState(page, 'the hero to walk out', (l) => field(l, 'visit') === 'WalkOut');
        await waitForState(page, 'the next hero', (l) => field(l, 'visit') === 'Audience' &&
                           Number(field(l, 'waiting')) === waiting - 1);
        await waitForScene(page, { ...scenes.audience, name: 'next audience' });
        await screenshot(page, 'sortie');

        const cdp = await context.newCDPSession(page);
        await checkHiddenPage(page, cdp);

        // Escape ends the game at once; the page says so.
        await page.keyboard.press('Escape');
        await page.waitForFunction(() => document.getElementById('line').textContent.includes('ended'), null,
                                   { timeout: kPatience }).catch(() => {});
        check((await page.textContent('#line')).includes('ended'), 'Escape ended the game');
        await screenshot(page, 'ended');
        check(errors.length === 0, `no errors on the page${errors.length ? ': ' + errors.join(' | ') : ''}`);
        await context.close();

        await checkFullHdPage(browser, url, scenes);
        await checkPhone(browser, url, scenes, 844, 390);
        await checkPhone(browser, url, scenes, 390, 844);
        await checkInstalledApp(browser, site, url);
    } finally {
        await browser.close();
        server.close();
    }
    console.log(failures === 0 ? 'the browser build played as the desktop does' : `${failures} checks failed`);
    process.exit(failures === 0 ? 0 : 1);
}

main().catch((e) => {
    console.error(`FAIL: ${e.message}`);
    process.exit(1);
});
