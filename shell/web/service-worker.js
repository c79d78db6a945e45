// The page's service worker: it keeps every file of one build, so that the
// game starts with no network once the page has been visited. The build's
// stamp (tools/web/stamp.cmake) fills in the build's name, its version and
// a hash of its files' contents, and each file with its SHA-256.
//
// Each build has a cache of its own, filled whole before the worker takes
// over: every file is fetched, checked against its hash and only then
// stored; one missing or different file and the worker is not installed
// (the next visit tries again). The page asks for its files with its own
// build in the address (?build=...), and they come from that build's cache,
// so a page never runs with files of another build. The page itself comes
// from the network while there is one (a new build is seen on the next
// visit), else from the cache. A new worker takes over once no page of
// the old one is open, and then deletes the old caches.
'use strict';

const kBuild = '@QUORVATH_BUILD@';
const kFiles = @QUORVATH_FILES@;
const kPrefix = 'quorvath-';
const kCache = kPrefix + kBuild;
// How long the page waits for the network before it starts from the cache.
const kNetworkPatienceMs = 4000;

const addressOf = (name) => new URL(name, self.registration.scope).href;

async function sha256(buffer) {
    const digest = new Uint8Array(await crypto.subtle.digest('SHA-256', buffer));
    return Array.from(digest, (b) => b.toString(16).padStart(2, '0')).join('');
}

// A file of this build, as its hash says it is: first as the browser's
// HTTP cache may still hold it (revalidated), then straight from the server.
async function fetchChecked(name, digest) {
    for (const cache of ['no-cache', 'reload']) {
        const response = await fetch(addressOf(name), { cache });
        if (!response.ok) throw new Error(`${name}: ${response.status} ${response.statusText}`);
        const body = await response.arrayBuffer();
        if (await sha256(body) === digest) {
            const type = response.headers.get('Content-Type');
            return new Response(body, { headers: type ? { 'Content-Type': type } : {} });
        }
    }
    throw new Error(`${name} on the server is not the file of build ${kBuild}`);
}

self.addEventListener('install', (event) => {
    event.waitUntil((async () => {
        try {
            const files = await Promise.all(Object.entries(kFiles).map(async ([name, digest]) =>
                [name, await fetchChecked(name, digest)]));
            const cache = await caches.open(kCache);
            await Promise.all(files.map(([name, response]) => cache.put(addressOf(name), response)));
        } catch (e) {
            await caches.delete(kCache);
            throw e;
        }
    })());
});

self.addEventListener('activate', (event) => {
    event.waitUntil((async () => {
        for (const name of await caches.keys()) {
            if (name.startsWith(kPrefix) && name !== kCache) await caches.delete(name);
        }
    })());
});

// A file from the named build's cache, if that build is kept; else from
// the network.
async function fromCache(cacheName, key, request) {
    if (await caches.has(cacheName)) {
        const kept = await (await caches.open(cacheName)).match(key);
        if (kept) return kept;
    }
    return fetch(request);
}

// The page: the network's, if it answers in time, else this build's.
async function page(request, key) {
    let timer;
    const late = new Promise((resolve) => { timer = setTimeout(() => resolve(null), kNetworkPatienceMs); });
    const network = fetch(request).then((r) => (r.ok ? r : null), () => null);
    const response = await Promise.race([network, late]);
    clearTimeout(timer);
    if (response) return response;
    const kept = await (await caches.open(kCache)).match(key);
    return kept || fetch(request);
}

self.addEventListener('fetch', (event) => {
    const request = event.request;
    const url = new URL(request.url);
    if (request.method !== 'GET' || url.origin !== self.location.origin) return;
    const key = url.origin + (url.pathname.endsWith('/') ? url.pathname + 'index.html' : url.pathname);
    if (request.mode === 'navigate') {
        event.respondWith(page(request, key));
        return;
    }
    const build = url.searchParams.get('build');
    event.respondWith(fromCache(build ? kPrefix + build : kCache, key, request));
});
