// Serves the built web game (a folder of static files) on one address, printing it; Ctrl-C
// stops it. Only files inside the folder are served; nothing is written.
//   node web/serve.mjs DIR [--host 127.0.0.1] [--port 8844]   (port 0: any free one)
import http from 'node:http';
import fs from 'node:fs';
import path from 'node:path';
import os from 'node:os';

const TYPES = {
  '.html': 'text/html; charset=utf-8', '.js': 'text/javascript; charset=utf-8', '.mjs': 'text/javascript; charset=utf-8',
  '.css': 'text/css; charset=utf-8', '.wasm': 'application/wasm', '.data': 'application/octet-stream',
  '.png': 'image/png', '.json': 'application/json',
};

export function serve(root, {host = '127.0.0.1', port = 8844} = {}) {
  const base = fs.realpathSync(root);
  const server = http.createServer((req, res) => {
    let rel;
    try {
      rel = decodeURIComponent(new URL(req.url, 'http://x').pathname);
    } catch {
      res.writeHead(400).end('bad address\n');
      return;
    }
    if (rel.endsWith('/')) rel += 'index.html';
    const file = path.resolve(base, '.' + rel);
    if (file !== base && !file.startsWith(base + path.sep)) {
      res.writeHead(403).end('outside the game\n');
      return;
    }
    fs.stat(file, (err, st) => {
      if (err || !st.isFile()) {
        res.writeHead(404, {'Content-Type': 'text/plain'}).end('not found\n');
        return;
      }
      res.writeHead(200, {
        'Content-Type': TYPES[path.extname(file)] || 'application/octet-stream',
        'Content-Length': st.size,
        'Cache-Control': 'no-cache',
      });
      if (req.method === 'HEAD') res.end();
      else fs.createReadStream(file).pipe(res);
    });
  });
  return new Promise((resolve, reject) => {
    server.once('error', reject);
    server.listen(port, host, () => resolve(server));
  });
}

function option(args, name, fallback) {
  const i = args.indexOf(name);
  if (i < 0) return fallback;
  if (i + 1 >= args.length) throw new Error(`${name} needs a value`);
  return args[i + 1];
}

if (import.meta.url === `file://${process.argv[1]}`) {
  const args = process.argv.slice(2);
  try {
    const dir = args[0];
    if (!dir || dir.startsWith('--') || !fs.existsSync(path.join(dir, 'index.html')))
      throw new Error(`${dir || '(no folder)'}: no built web game here (web/build.sh builds it)`);
    const host = option(args, '--host', '127.0.0.1');
    const wanted = Number(option(args, '--port', '8844'));
    if (!Number.isInteger(wanted) || wanted < 0 || wanted > 65535) throw new Error('--port must be 0 to 65535');
    let server;
    try {
      server = await serve(dir, {host, port: wanted});
    } catch (e) {
      if (e.code !== 'EADDRINUSE') throw e;
      server = await serve(dir, {host, port: 0});  // taken: any free port, printed below
    }
    const port = server.address().port;
    console.log(`Melon Drive is served at http://${host === '0.0.0.0' ? '127.0.0.1' : host}:${port}/`);
    if (host === '0.0.0.0') {
      for (const addrs of Object.values(os.networkInterfaces()))
        for (const a of addrs || [])
          if (a.family === 'IPv4' && !a.internal) console.log(`  from a phone on the same network: http://${a.address}:${port}/`);
    }
    console.log('Ctrl-C stops it.');
    process.on('SIGINT', () => { server.close(); process.exit(0); });
    process.on('SIGTERM', () => { server.close(); process.exit(0); });
  } catch (e) {
    console.error(`web/serve.mjs: ${e.message}`);
    process.exit(1);
  }
}
