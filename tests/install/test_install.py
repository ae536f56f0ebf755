"""The installed game, from a fresh prefix (docs/install.md).

    test_install.py layout   --cmake CMAKE --build BUILD --id APP_ID --scenario FILE --tmp DIR
    test_install.py validate --cmake CMAKE --build BUILD --id APP_ID --tmp DIR

layout: `cmake --install` into a temporary prefix holds exactly the files docs/install.md lists (icons
at their sizes), and the installed executable runs a scenario headless with its assets from the prefix,
writing to the data folder it was given and nowhere else (prefix, home, caches, working folder).
validate: the installed menu entry and AppStream data pass desktop-file-validate and appstreamcli;
exit 77 (skipped) when neither tool is installed.
"""

import argparse
import os
import shutil
import struct
import subprocess
import sys
import tempfile

SKIPPED = 77
ICON_SIZES = (64, 128, 256)


def fail(message):
    print("FAIL: " + message)
    sys.exit(1)


def install(cmake, build, prefix):
    r = subprocess.run([cmake, "--install", build, "--prefix", prefix], capture_output=True, text=True)
    if r.returncode != 0:
        fail("cmake --install failed:\n" + r.stdout + r.stderr)


def files_under(root):
    out = set()
    for dirpath, _, names in os.walk(root):
        for n in names:
            out.add(os.path.relpath(os.path.join(dirpath, n), root))
    return out


def snapshot(root, skip):
    """Every file and folder under root (but `skip`) with what a write would change."""
    out = {}
    for dirpath, dirs, names in os.walk(root):
        dirs[:] = [d for d in dirs if os.path.join(dirpath, d) != skip]
        for n in dirs + names:
            p = os.path.join(dirpath, n)
            st = os.lstat(p)
            out[os.path.relpath(p, root)] = (st.st_mode, st.st_size, st.st_mtime_ns)
    return out


def png_size(path):
    with open(path, "rb") as f:
        head = f.read(24)
    if head[:8] != b"\x89PNG\r\n\x1a\n" or head[12:16] != b"IHDR":
        fail(path + " is not a PNG")
    return struct.unpack(">II", head[16:24])


def check_layout(prefix, app_id):
    installed = files_under(prefix)
    game_files = {p for p in installed if p.startswith("share/skyway/")}
    expected = {
        "bin/skyway",
        "share/applications/%s.desktop" % app_id,
        "share/metainfo/%s.metainfo.xml" % app_id,
        "share/icons/hicolor/scalable/apps/%s.svg" % app_id,
    } | {"share/icons/hicolor/%dx%d/apps/%s.png" % (s, s, app_id) for s in ICON_SIZES}
    if installed - game_files != expected:
        fail("installed files differ from the documented layout:\n  missing: %s\n  unexpected: %s"
             % (sorted(expected - (installed - game_files)), sorted((installed - game_files) - expected)))
    if "share/skyway/build.json" not in game_files:
        fail("no build list under share/skyway")
    if not os.access(os.path.join(prefix, "bin/skyway"), os.X_OK):
        fail("bin/skyway is not executable")
    for s in ICON_SIZES:
        got = png_size(os.path.join(prefix, "share/icons/hicolor/%dx%d/apps/%s.png" % (s, s, app_id)))
        if got != (s, s):
            fail("the %d px icon is %dx%d" % (s, got[0], got[1]))
    with open(os.path.join(prefix, "share/applications/%s.desktop" % app_id)) as f:
        entry = f.read().splitlines()
    for want in ("Name=Skyway Stunts", "Exec=skyway", "Icon=" + app_id):
        if want not in entry:
            fail("the menu entry has no line " + want)


def run_layout(a, tmp):
    prefix = os.path.join(tmp, "prefix")
    install(a.cmake, a.build, prefix)
    check_layout(prefix, a.id)

    data = os.path.join(tmp, "data")
    home = os.path.join(tmp, "home")
    cwd = os.path.join(tmp, "cwd")
    for d in (data, home, cwd):
        os.makedirs(d)
    env = {k: v for k, v in os.environ.items() if not k.startswith("XDG_") and k not in ("SKY_ASSETS", "HOME")}
    env.update(HOME=home, XDG_DATA_HOME=data, XDG_CACHE_HOME=os.path.join(home, ".cache"),
               XDG_CONFIG_HOME=os.path.join(home, ".config"), XDG_STATE_HOME=os.path.join(home, ".local/state"),
               TMPDIR=cwd)
    before = snapshot(tmp, data)
    exe = os.path.join(prefix, "bin/skyway")
    r = subprocess.run([exe, "--headless", "--verbose", "--seed", "7", "--prefs", os.path.join(data, "skyway.db"),
                        "--scenario", a.scenario], cwd=cwd, env=env, capture_output=True, text=True, timeout=600)
    if r.returncode != 0:
        fail("the installed game's scenario failed (exit %d):\n%s%s" % (r.returncode, r.stdout[-4000:], r.stderr[-4000:]))
    where = "Assets from " + os.path.join(prefix, "share/skyway")
    if where not in r.stdout + r.stderr:
        fail("the installed game did not take its assets from the prefix; wanted '%s' in:\n%s" % (where, r.stderr[-2000:]))
    after = snapshot(tmp, data)
    changed = sorted(p for p in set(before) | set(after) if before.get(p) != after.get(p))
    if changed:
        fail("the run wrote outside its data folder: " + ", ".join(changed))
    if not files_under(data):
        fail("the run wrote nothing to its data folder (the store should be there)")
    print("installed into %s; the scenario ran from there and wrote only to %s: %s"
          % (prefix, data, ", ".join(sorted(files_under(data)))))


def run_validate(a, tmp):
    tools = [t for t in ("desktop-file-validate", "appstreamcli") if shutil.which(t)]
    if not tools:
        print("skipped: neither desktop-file-validate (desktop-file-utils) nor appstreamcli (appstream) is installed")
        sys.exit(SKIPPED)
    prefix = os.path.join(tmp, "prefix")
    install(a.cmake, a.build, prefix)
    runs = []
    if "desktop-file-validate" in tools:
        runs.append(["desktop-file-validate", os.path.join(prefix, "share/applications/%s.desktop" % a.id)])
    if "appstreamcli" in tools:
        runs.append(["appstreamcli", "validate", "--no-net", "--pedantic",
                     os.path.join(prefix, "share/metainfo/%s.metainfo.xml" % a.id)])
        # The metainfo, its menu entry and its icons together, as a software centre reads them.
        runs.append(["appstreamcli", "validate-tree", "--no-net", prefix])
    for cmd in runs:
        r = subprocess.run(cmd, capture_output=True, text=True)
        print("$ " + " ".join(os.path.basename(c) if i == 0 else c for i, c in enumerate(cmd)))
        print(r.stdout + r.stderr)
        # desktop-file-validate prints nothing when the file is clean; its hints are failures too.
        if r.returncode != 0 or (cmd[0] == "desktop-file-validate" and r.stdout.strip()):
            fail(" ".join(cmd[:2]) + " found problems")


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("mode", choices=("layout", "validate"))
    ap.add_argument("--cmake", required=True)
    ap.add_argument("--build", required=True)
    ap.add_argument("--id", required=True)
    ap.add_argument("--scenario")
    ap.add_argument("--tmp", required=True)
    a = ap.parse_args()
    os.makedirs(a.tmp, exist_ok=True)
    tmp = tempfile.mkdtemp(prefix="install-%s-" % a.mode, dir=a.tmp)
    try:
        (run_layout if a.mode == "layout" else run_validate)(a, tmp)
    finally:
        shutil.rmtree(tmp, ignore_errors=True)


if __name__ == "__main__":
    main()
