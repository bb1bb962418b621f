#!/usr/bin/env python3
"""Serves the built page (make serve-web) the way a real host should: every file that has a
precompressed twin beside it (NAME.br, NAME.gz, written by the build) is sent as that twin with
the matching Content-Encoding when the browser accepts it, brotli first; the twins themselves are
never listed or served under their own names. Responses carry an ETag so a revalidation costs a
304, and a correct Content-Type for wasm and the manifest.

usage: serve.py SITE_DIR [--port N] [--host ADDR] [--cert FILE [--key FILE]]
A busy port is reported in one line (and exit status 2) instead of a traceback. With --port 0 a
free port is taken; the first line printed names the address either way.

--host 0.0.0.0 (or the machine's LAN address) lets a phone on the same network in. A phone gives
a page a service worker, fullscreen and so on only over HTTPS (or on localhost): --cert and --key
name a certificate for that address and its private key (PEM; --key may be left out when the
certificate file holds the key too), and the server speaks TLS.
"""

import argparse
import errno
import hashlib
import http.server
import os
import ssl
import sys
import urllib.parse

TYPES = {
    '.html': 'text/html; charset=utf-8', '.js': 'text/javascript; charset=utf-8',
    '.wasm': 'application/wasm', '.data': 'application/octet-stream', '.png': 'image/png',
    '.webmanifest': 'application/manifest+json', '.json': 'application/json',
}
# Encodings we write beside the files, in order of preference.
ENCODINGS = (('br', '.br'), ('gzip', '.gz'))


def accepted_encodings(header):
    """The content codings an Accept-Encoding header allows (q=0 excluded)."""
    allowed = set()
    for part in (header or '').split(','):
        name, _, params = part.strip().partition(';')
        name = name.strip().lower()
        q = 1.0
        for p in params.split(';'):
            k, _, v = p.strip().partition('=')
            if k == 'q':
                try:
                    q = float(v)
                except ValueError:
                    q = 0.0
        if name and q > 0:
            allowed.add(name)
    return allowed


class Handler(http.server.BaseHTTPRequestHandler):
    site = '.'
    protocol_version = 'HTTP/1.1'

    def setup(self):
        if isinstance(self.request, ssl.SSLSocket):
            self.request.settimeout(30)
            self.request.do_handshake()
        super().setup()

    def log_message(self, fmt, *args):
        if os.environ.get('GW_SERVE_QUIET') != '1':
            sys.stderr.write('%s %s\n' % (self.address_string(), fmt % args))

    def log_request(self, code='-', size='-'):
        # Logged once the body is out, with its size (respond() below), so a log adds up to the
        # bytes a visit cost; errors and 304s are logged as they are sent.
        if getattr(self, 'body_size', None) is None or code != 200:
            super().log_request(code, size)

    def resolve(self):
        """The file asked for, or None (outside the site, missing, or a compressed twin)."""
        path = urllib.parse.unquote(urllib.parse.urlsplit(self.path).path)
        if path.endswith('/'):
            path += 'index.html'
        full = os.path.realpath(os.path.join(self.site, path.lstrip('/')))
        if not full.startswith(self.site + os.sep) or not os.path.isfile(full):
            return None
        if full.endswith(('.br', '.gz')):
            return None
        return full

    def do_GET(self):
        self.respond(body=True)

    def do_HEAD(self):
        self.respond(body=False)

    def respond(self, body):
        full = self.resolve()
        if full is None:
            self.send_error(404, 'not found')
            return
        sent, coding = full, None
        allowed = accepted_encodings(self.headers.get('Accept-Encoding'))
        for name, suffix in ENCODINGS:
            if name in allowed and os.path.isfile(full + suffix):
                sent, coding = full + suffix, name
                break
        st = os.stat(sent)
        tag = '"%s"' % hashlib.sha1(('%s:%d:%d' % (sent, st.st_size, st.st_mtime_ns)).encode()).hexdigest()[:20]
        if self.headers.get('If-None-Match') == tag:
            self.send_response(304)
            self.send_header('ETag', tag)
            self.send_header('Content-Length', '0')
            self.end_headers()
            return
        self.body_size = st.st_size
        self.send_response(200)
        self.send_header('Content-Type', TYPES.get(os.path.splitext(full)[1], 'application/octet-stream'))
        self.send_header('Content-Length', str(st.st_size))
        if coding:
            self.send_header('Content-Encoding', coding)
        self.send_header('Vary', 'Accept-Encoding')
        self.send_header('ETag', tag)
        # Always revalidated: a new build must reach the page; the service worker keeps it offline.
        self.send_header('Cache-Control', 'no-cache')
        self.end_headers()
        if body:
            with open(sent, 'rb') as f:
                while True:
                    chunk = f.read(65536)
                    if not chunk:
                        break
                    self.wfile.write(chunk)
        self.log_message('"%s" %d %d %s', self.requestline, 200, st.st_size if body else 0, coding or 'identity')
        self.body_size = None


class Server(http.server.ThreadingHTTPServer):
    daemon_threads = True

    def handle_error(self, request, client_address):
        # A phone that refuses the certificate ends the handshake: one line, not a traceback.
        error = sys.exc_info()[1]
        if isinstance(error, (ssl.SSLError, ConnectionError)):
            if os.environ.get('GW_SERVE_QUIET') != '1':
                sys.stderr.write('%s TLS: %s\n' % (client_address[0], error))
            return
        super().handle_error(request, client_address)


def tls_context(cert, key):
    """A server context for CERT and KEY, or a one-line reason it cannot be made."""
    for path in (cert, key):
        if path is not None and not os.path.isfile(path):
            raise ValueError('%s: no such file' % path)
    context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
    try:
        context.load_cert_chain(cert, key)
    except (ssl.SSLError, OSError) as e:
        raise ValueError('%s%s: not a PEM certificate and its private key (%s)'
                         % (cert, ' + ' + key if key else '', getattr(e, 'reason', None) or e)) from None
    return context


def main():
    ap = argparse.ArgumentParser(description='Serve the built Gravewatch page with its precompressed files.')
    ap.add_argument('site')
    ap.add_argument('--port', type=int, default=8080)
    ap.add_argument('--host', '--bind', dest='host', default='127.0.0.1',
                    help='address to listen on (0.0.0.0: every interface; default 127.0.0.1)')
    ap.add_argument('--cert', help='PEM certificate for HTTPS (a phone on the LAN needs it)')
    ap.add_argument('--key', help='PEM private key of --cert (default: inside the --cert file)')
    args = ap.parse_args()
    if args.key and not args.cert:
        ap.error('--key needs --cert')
    site = os.path.realpath(args.site)
    if not os.path.isfile(os.path.join(site, 'index.html')):
        print('serve-web: %s has no index.html (run make web first)' % site, file=sys.stderr)
        return 1
    Handler.site = site
    context = None
    if args.cert:
        try:
            context = tls_context(args.cert, args.key)
        except ValueError as e:
            print('serve-web: %s' % e, file=sys.stderr)
            return 2
    try:
        server = Server((args.host, args.port), Handler)
    except OSError as e:
        if e.errno == errno.EADDRINUSE:
            print('serve-web: port %d on %s is already in use (another server running?); '
                  'choose another with WEB_PORT=N' % (args.port, args.host), file=sys.stderr)
            return 2
        print('serve-web: cannot listen on %s:%d: %s' % (args.host, args.port, e.strerror or e), file=sys.stderr)
        return 2
    if context:
        # The handshake happens in the request's own thread, so a slow client holds up no other.
        server.socket = context.wrap_socket(server.socket, server_side=True, do_handshake_on_connect=False)
    host, port = server.server_address[:2]
    print('serving %s on %s://%s:%d/' % (site, 'https' if context else 'http', host, port), flush=True)
    try:
        server.serve_forever()
    except KeyboardInterrupt:
        pass
    return 0


if __name__ == '__main__':
    sys.exit(main())
