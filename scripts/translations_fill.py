#!/usr/bin/env python3
"""Applies a translation table to the resources/i18n/*.ts catalogues.

The table is JSON: {"<lang>": {"<context>": {"<source>": "<translation>"}}};
a list in place of the translation fills the numerus forms. Every message
found in the table gets its translation and is marked finished; messages the
table lacks are listed on stderr and left as they are. Run
scripts/update-translations.sh afterwards to restore lupdate's layout.

usage: translations_fill.py TABLE.json FILE.ts...
"""
import json
import sys
import xml.etree.ElementTree as ET


def fill(table, path):
    tree = ET.parse(path)
    root = tree.getroot()
    lang = root.get("language", "")
    texts = table.get(lang) or table.get(lang.split("_")[0]) or {}
    filled, missing = 0, []
    for context in root.iter("context"):
        name = context.findtext("name", "")
        for message in context.iter("message"):
            source = message.findtext("source", "")
            value = texts.get(name, {}).get(source)
            translation = message.find("translation")
            if translation is None:
                translation = ET.SubElement(message, "translation")
            if value is None:
                if translation.get("type") == "unfinished":
                    missing.append((name, source))
                continue
            for child in list(translation):
                translation.remove(child)
            if isinstance(value, list):
                translation.text = None
                for form in value:
                    ET.SubElement(translation, "numerusform").text = form
            else:
                translation.text = value
            translation.attrib.pop("type", None)
            filled += 1
    with open(path, "wb") as out:
        out.write(b'<?xml version="1.0" encoding="utf-8"?>\n<!DOCTYPE TS>\n')
        tree.write(out, encoding="utf-8", xml_declaration=False)
        out.write(b"\n")
    for name, source in missing:
        print(f"{path}: untranslated [{name}] {source!r}", file=sys.stderr)
    print(f"{path}: {filled} filled, {len(missing)} left")
    return not missing


def main(argv):
    if len(argv) < 3:
        print(__doc__.strip().splitlines()[-1], file=sys.stderr)
        return 2
    with open(argv[1], encoding="utf-8") as f:
        table = json.load(f)
    complete = all([fill(table, path) for path in argv[2:]])
    return 0 if complete else 1


if __name__ == "__main__":
    sys.exit(main(sys.argv))
