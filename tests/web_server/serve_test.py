#!/usr/bin/env python3
"""The browser version's local server (tools/web/serve.py): compressed answers and a busy port."""
import gzip
import http.client
import os
import pathlib
import socket
import subprocess
import sys
import tempfile
import unittest

SERVE = pathlib.Path(__file__).resolve().parents[2] / "tools" / "web" / "serve.py"
try:
    import brotli
except ImportError:
    brotli = None


class ServerTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.site = tempfile.TemporaryDirectory()
        site = pathlib.Path(cls.site.name)
        cls.module = bytes(range(256)) * 200
        (site / "index.html").write_text("<!doctype html><title>t</title>" + "<p>전투</p>" * 100, encoding="utf-8")
        (site / "game.wasm").write_bytes(cls.module)
        (site / "game.js").write_text("console.log(1);\n" * 200)
        # A pre-compressed copy is sent as it is (here at another level than the server's own).
        cls.ready_js = gzip.compress((site / "game.js").read_bytes(), compresslevel=1, mtime=0)
        (site / "game.js.gz").write_bytes(cls.ready_js)
        (site / "picture.png").write_bytes(b"\x89PNG" + bytes(500))
        cls.server = subprocess.Popen([sys.executable, str(SERVE), "--directory", str(site), "--port", "0"],
                                      stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True)
        line = cls.server.stdout.readline()
        # "gridfighter: open http://127.0.0.1:PORT/ in a browser ..."
        cls.port = int(line.split("http://127.0.0.1:")[1].split("/")[0])

    @classmethod
    def tearDownClass(cls):
        cls.server.terminate()
        cls.server.wait(timeout=10)
        cls.server.stdout.close()
        cls.site.cleanup()

    def get(self, path, accept=None, headers=None):
        conn = http.client.HTTPConnection("127.0.0.1", self.port, timeout=10)
        conn.request("GET", path, headers={**({"Accept-Encoding": accept} if accept else {}), **(headers or {})})
        response = conn.getresponse()
        body = response.read()
        conn.close()
        return response, body

    def test_answers_in_the_best_coding_the_client_accepts(self):
        cases = [
            ("/game.wasm", "gzip, deflate, br", "br" if brotli else "gzip", "application/wasm"),
            ("/game.wasm", "gzip", "gzip", "application/wasm"),
            ("/game.wasm", "br;q=0, gzip", "gzip", "application/wasm"),
            ("/game.wasm", None, None, "application/wasm"),
            ("/", "gzip", "gzip", "text/html"),
        ]
        for path, accept, coding, kind in cases:
            with self.subTest(path=path, accept=accept):
                response, body = self.get(path, accept)
                self.assertEqual(response.status, 200)
                self.assertEqual(response.getheader("Content-Encoding"), coding)
                self.assertIn("Accept-Encoding", response.getheader("Vary", ""))
                self.assertTrue(response.getheader("Content-Type").startswith(kind))
                self.assertEqual(int(response.getheader("Content-Length")), len(body))
                plain = {"br": lambda b: brotli.decompress(b), "gzip": gzip.decompress, None: lambda b: b}[coding](body)
                if path == "/game.wasm":
                    self.assertEqual(plain, self.module)
                if coding:
                    self.assertLess(len(body), len(plain))

    def test_a_precompressed_file_is_sent_as_it_is(self):
        response, body = self.get("/game.js", "gzip")
        self.assertEqual(response.getheader("Content-Encoding"), "gzip")
        self.assertEqual(body, self.ready_js)

    def test_a_conditional_request_for_an_unchanged_compressed_file_costs_a_304(self):
        # The copy made in memory (the module) and the build's own copy (the script), in every coding.
        for path, accept in [("/game.wasm", "br, gzip"), ("/game.wasm", "gzip"), ("/game.js", "gzip"), ("/", "gzip")]:
            with self.subTest(path=path, accept=accept):
                first, _ = self.get(path, accept)
                tag, modified = first.getheader("ETag"), first.getheader("Last-Modified")
                self.assertTrue(tag and modified)
                cases = [
                    ({"If-None-Match": tag}, 304),
                    ({"If-None-Match": f'"other", W/{tag}'}, 304),
                    ({"If-None-Match": "*"}, 304),
                    ({"If-Modified-Since": modified}, 304),
                    ({"If-None-Match": '"other"'}, 200),
                    # The tag decides when both are there.
                    ({"If-None-Match": '"other"', "If-Modified-Since": modified}, 200),
                    ({"If-Modified-Since": "Thu, 01 Jan 1998 00:00:00 GMT"}, 200),
                    ({"If-Modified-Since": "not a date"}, 200),
                ]
                for headers, status in cases:
                    response, body = self.get(path, accept, headers)
                    self.assertEqual(response.status, status, headers)
                    if status == 304:
                        self.assertEqual(body, b"")
                        self.assertEqual(response.getheader("ETag"), tag)
                        self.assertIn("Accept-Encoding", response.getheader("Vary", ""))
                    else:
                        self.assertEqual(int(response.getheader("Content-Length")), len(body))
                        self.assertGreater(len(body), 0)

    def test_a_changed_file_is_sent_again_to_a_conditional_request(self):
        site = pathlib.Path(self.site.name)
        (site / "later.json").write_text('{"a": 1}' * 100)
        first, _ = self.get("/later.json", "gzip")
        tag = first.getheader("ETag")
        (site / "later.json").write_text('{"b": 2}' * 100)
        later = os.stat(site / "later.json").st_mtime + 5
        os.utime(site / "later.json", (later, later))
        response, body = self.get("/later.json", "gzip",
                                  {"If-None-Match": tag, "If-Modified-Since": first.getheader("Last-Modified")})
        self.assertEqual(response.status, 200)
        self.assertNotEqual(response.getheader("ETag"), tag)
        self.assertEqual(gzip.decompress(body), b'{"b": 2}' * 100)
        response, _ = self.get("/later.json", "gzip", {"If-Modified-Since": first.getheader("Last-Modified")})
        self.assertEqual(response.status, 200)

    def test_pictures_go_out_as_they_are(self):
        response, body = self.get("/picture.png", "gzip, br")
        self.assertIsNone(response.getheader("Content-Encoding"))
        self.assertEqual(len(body), 504)

    def test_a_missing_file_is_not_found(self):
        response, _ = self.get("/nothing.js", "gzip")
        self.assertEqual(response.status, 404)


class BusyPortTest(unittest.TestCase):
    def test_a_busy_port_is_named_with_a_hint_and_no_address_is_printed(self):
        with socket.socket() as taken, tempfile.TemporaryDirectory() as site:
            taken.bind(("127.0.0.1", 0))
            taken.listen()
            port = taken.getsockname()[1]
            pathlib.Path(site, "index.html").write_text("<!doctype html>")
            run = subprocess.run([sys.executable, str(SERVE), "--directory", site, "--port", str(port)],
                                 capture_output=True, text=True, timeout=30)
        self.assertEqual(run.returncode, 1)
        self.assertIn(f"port {port}", run.stderr)
        self.assertIn("PORT=", run.stderr)
        self.assertNotIn("Traceback", run.stderr)
        self.assertNotIn("http://", run.stdout)


if __name__ == "__main__":
    unittest.main()
