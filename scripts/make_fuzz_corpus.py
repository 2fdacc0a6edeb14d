#!/usr/bin/env python3
"""Writes the fuzz targets' seed corpora (fuzz/corpus/<target>/) from content/
and a few small hand-made cases. Seeds are named by their SHA-1, so running
it again only adds what changed. Files over 64 KiB are left out: big seeds
slow every fuzzing step."""
import hashlib
import pathlib
import sqlite3
import tempfile

ROOT = pathlib.Path(__file__).resolve().parent.parent
CONTENT = ROOT / "content"
CORPUS = ROOT / "fuzz" / "corpus"
LIMIT = 64 * 1024


def put(target, data):
    if isinstance(data, str):
        data = data.encode()
    if len(data) > LIMIT:
        return
    d = CORPUS / target
    d.mkdir(parents=True, exist_ok=True)
    (d / hashlib.sha1(data).hexdigest()).write_bytes(data)


def scene_loader():
    # The first byte picks the reader: 0 scene, 1 check, 2 template, 3 asset.
    for f in sorted((CONTENT / "scenes").glob("*.json")):
        put("scene_loader", b"\x00" + f.read_bytes())
        put("scene_loader", b"\x01" + f.read_bytes())
    for f in sorted((CONTENT / "templates").glob("*.json")):
        put("scene_loader", b"\x02" + f.read_bytes())
    for f in sorted((CONTENT / "assets").rglob("*.json")):
        put("scene_loader", b"\x03" + f.read_bytes())
    for text in ['{"objects": [{"name": "A"}], "objects": []}',
                 '{"objects": [{"instance": "Rack", "name": "R"}]}',
                 '{"objects": [{"name": "A", "components": [{"type": "FuzzProbe", "fields": {"i": 1, "i": 2}}]}]}']:
        put("scene_loader", "\x00" + text)


def wav_header():
    for f in sorted((CONTENT / "sounds").glob("*.wav")):
        data = f.read_bytes()
        put("wav_header", data[:4096])
        put("wav_header", data[:44])
    put("wav_header", b"RIFF\x24\x00\x00\x00WAVEfmt ")


def fake_steam_definitions():
    for f in sorted((CONTENT / "services").glob("*.json")):
        put("fake_steam_definitions", f.read_bytes())
    put("fake_steam_definitions", '{"appId": 1, "achievements": [{"id": "A", "desc": "x"}]}')
    put("fake_steam_definitions", '{"achievements": [{"id": "A", "id": "B"}]}')


def prefs_record():
    # The first byte picks the form: 0 plain XML, 1 stored (enciphered) text,
    # 2 plain XML passed through the cipher.
    doc = '<?xml version="1.0" encoding="utf-16"?>\r\n<root>\r\n  <_isShadowLight>True</_isShadowLight>\r\n</root>'
    for form in (0, 2):
        put("prefs_record", chr(form) + doc)
        put("prefs_record", chr(form) + "<other><_isShadowLight> false </_isShadowLight></other>")
        put("prefs_record", chr(form) + "<root>&#1;</root>")
    put("prefs_record", "\x01" + "A" * 44)
    put("prefs_record", "\x01not base64!")


def prefs_store():
    with tempfile.TemporaryDirectory() as tmp:
        def db(name, sql, wal=True):
            path = pathlib.Path(tmp) / name
            con = sqlite3.connect(path)
            if wal:
                con.execute("PRAGMA journal_mode=WAL")
            con.executescript(sql)
            con.commit()
            con.close()
            put("prefs_store", path.read_bytes())
        ours = ("PRAGMA application_id=1448104518; CREATE TABLE prefs (key TEXT PRIMARY KEY NOT NULL, "
                "type INTEGER NOT NULL, value) WITHOUT ROWID;")
        db("store.db", ours + "INSERT INTO prefs VALUES ('_countConins', 0, 120), ('allTime', 1, 33.5), "
           "('PrefDatas_view', 2, 'abc'), ('big', 0, 5000000000), ('odd', 7, NULL);")
        db("empty-store.db", ours)
        db("foreign.db", "CREATE TABLE notes(x); INSERT INTO notes VALUES (1);", wal=False)
        db("other-id.db", "PRAGMA application_id=1234;", wal=False)
        db("layout.db", "PRAGMA application_id=1448104518; CREATE TABLE prefs(k, v);")
    put("prefs_store", b"")
    put("prefs_store", b"SQLite format 3\x00" + b"\x00" * 84)


for make in (scene_loader, wav_header, fake_steam_definitions, prefs_record, prefs_store):
    make()
