// A browser build's folder served on 127.0.0.1 at a port the system picks,
// and Chromium found: what the browser test (tests/web/browser.mjs) and the
// measuring script (tools/perf/web_present.mjs) both need.
import fs from 'node:fs';
import http from 'node:http';
import path from 'node:path';
import { execFileSync } from 'node:child_process';

const kTypes = { '.html': 'text/html', '.js': 'text/javascript', '.wasm': 'application/wasm',
                 '.data': 'application/octet-stream', '.png': 'image/png',
                 '.webmanifest': 'application/manifest+json', '.txt': 'text/plain' };

// Serves the files under root() (asked again for every request, so that a
// caller may move it to another folder); nothing outside it. answer(request,
// response, pathname), when given, is asked first and answers a request
// itself by returning true; served() is called for every file served.
// Resolves to the listening server.
export function servePage(root, { answer, served } = {}) {
    const server = http.createServer((request, response) => {
        let name;
        try {
            name = decodeURIComponent(new URL(request.url, 'http://127.0.0.1').pathname);
        } catch {
            response.writeHead(400).end();
            return;
        }
        if (answer && answer(request, response, name)) return;
        const folder = root();
        const file = path.join(folder, path.normalize(name === '/' ? '/index.html' : name));
        if (!file.startsWith(folder + path.sep) || !fs.existsSync(file) || !fs.statSync(file).isFile()) {
            response.writeHead(404).end();
            return;
        }
        if (served) served();
        response.writeHead(200, { 'Content-Type': kTypes[path.extname(file)] || 'application/octet-stream' });
        fs.createReadStream(file).pipe(response);
    });
    return new Promise((resolve) => server.listen(0, '127.0.0.1', () => resolve(server)));
}

// Chromium: QUORVATH_CHROMIUM, else the first of its usual names on the PATH.
export function findChromium() {
    if (process.env.QUORVATH_CHROMIUM) return process.env.QUORVATH_CHROMIUM;
    for (const name of ['chromium', 'chromium-browser', 'google-chrome']) {
        try {
            return execFileSync('sh', ['-c', `command -v ${name}`]).toString().trim();
        } catch { /* not this one */ }
    }
    throw new Error('no chromium on the PATH (or set QUORVATH_CHROMIUM)');
}
