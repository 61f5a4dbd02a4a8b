"""Prints apt source lines (deb-src) for the Debian archive this machine already installs from.

    python3 scripts/debian-source-lines.py CODENAME FILE...

Reads apt's sources files, in either of apt's two formats (one-line `deb` entries in *.list files,
deb822 stanzas in *.sources files), and keeps the entries of Debian's own suites for this release
(CODENAME, CODENAME-updates, CODENAME-security, ...): other archives on the machine may have no
source packages at all. Each kept entry becomes one `deb-src` line with the same address, suites,
components and signing key, so source packages come from whatever mirror the machine uses.
Missing files are skipped; exits 1 with a message when no entry is left.
"""

import sys


def is_release_suite(suite, codename):
    return suite == codename or suite.startswith(codename + "-")


def one_line_entries(text):
    """(types, uris, suites, components, signed_by) of each one-line entry."""
    for line in text.splitlines():
        line = line.split("#", 1)[0].strip()
        if not line:
            continue
        words = line.split()
        kind = words.pop(0)
        options = {}
        if words and words[0].startswith("["):
            # Options sit in brackets, written "[a=b c=d]" or with spaces inside the brackets.
            bracketed = []
            while words:
                word = words.pop(0)
                bracketed.append(word)
                if word.endswith("]"):
                    break
            for option in " ".join(bracketed).strip("[] ").split():
                name, _, value = option.partition("=")
                options[name.lower()] = value
        if len(words) < 2:
            continue
        yield [kind], [words[0]], [words[1]], words[2:], options.get("signed-by")


def deb822_entries(text):
    """The same for each stanza of a deb822 file; a stanza with `Enabled: no` is left out."""
    stanzas, fields, name = [], {}, None
    for line in text.splitlines() + [""]:
        if line.startswith("#"):
            continue
        if not line.strip():
            if fields:
                stanzas.append(fields)
            fields, name = {}, None
        elif line[0] in " \t" and name:
            fields[name] += "\n" + line.strip()
        else:
            name, _, value = line.partition(":")
            name = name.strip().lower()
            fields[name] = value.strip()
    for fields in stanzas:
        if fields.get("enabled", "yes").lower() == "no":
            continue
        signed_by = fields.get("signed-by", "").strip()
        # An inline key block cannot go on one line; such an entry keeps apt's default keys.
        if "\n" in signed_by or signed_by.startswith("-----"):
            signed_by = ""
        yield (fields.get("types", "").split(), fields.get("uris", "").split(), fields.get("suites", "").split(),
               fields.get("components", "").split(), signed_by or None)


def source_lines(codename, texts):
    """The deb-src lines for (file name, text) pairs, each line once, in the order first met."""
    lines = []
    for name, text in texts:
        entries = deb822_entries(text) if name.endswith(".sources") else one_line_entries(text)
        for types, uris, suites, components, signed_by in entries:
            if not {"deb", "deb-src"} & set(types):
                continue
            options = f"[signed-by={signed_by}] " if signed_by else ""
            for uri in uris:
                for suite in suites:
                    if not is_release_suite(suite, codename) or not components:
                        continue
                    line = f"deb-src {options}{uri} {suite} {' '.join(components)}"
                    if line not in lines:
                        lines.append(line)
    return lines


def main(argv):
    if len(argv) < 2:
        print(__doc__.strip(), file=sys.stderr)
        return 2
    codename, paths = argv[0], argv[1:]
    texts = []
    for path in paths:
        try:
            with open(path, encoding="utf-8") as f:
                texts.append((path, f.read()))
        except FileNotFoundError:
            continue
    lines = source_lines(codename, texts)
    if not lines:
        print(f"no entry of Debian's {codename} suites in: {' '.join(paths)}", file=sys.stderr)
        return 1
    print("\n".join(lines))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
