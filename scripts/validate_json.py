#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Checks leakcorr-cli's JSON on standard input against its command's schema.

Usage: scripts/validate_json.py SCHEMA_FOLDER COMMAND < output
COMMAND names SCHEMA_FOLDER/COMMAND.schema.json; the output of batch is one
object per line, every other command's one object. Exits 1 and names each
fault when the output does not fit.
"""
import json
import pathlib
import sys

import jsonschema


def load_schemas(folder):
    store = {}
    for path in sorted(pathlib.Path(folder).glob("*.schema.json")):
        schema = json.loads(path.read_text(encoding="utf-8"))
        jsonschema.Draft202012Validator.check_schema(schema)
        store[schema["$id"]] = schema
    return store


def make_validator(schema, store):
    try:  # jsonschema 4.18 and later resolve references through a registry
        from referencing import Registry, Resource
    except ImportError:
        resolver = jsonschema.RefResolver(base_uri=schema["$id"], referrer=schema, store=store)
        return jsonschema.Draft202012Validator(schema, resolver=resolver)
    registry = Registry().with_resources((uri, Resource.from_contents(s)) for uri, s in store.items())
    return jsonschema.Draft202012Validator(schema, registry=registry)


def main(folder, command):
    store = load_schemas(folder)
    schema = store[f"{command}.schema.json"]
    validator = make_validator(schema, store)
    text = sys.stdin.read()
    objects = [line for line in text.splitlines() if line.strip()] if command == "batch" else [text]
    if not objects:
        print(f"{command}: no JSON on standard input", file=sys.stderr)
        return 1
    faults = 0
    for number, item in enumerate(objects, 1):
        try:
            instance = json.loads(item)
        except json.JSONDecodeError as error:
            print(f"{command} object {number}: not JSON: {error}", file=sys.stderr)
            faults += 1
            continue
        for error in validator.iter_errors(instance):
            where = "/".join(str(p) for p in error.absolute_path) or "(top)"
            print(f"{command} object {number} at {where}: {error.message}", file=sys.stderr)
            faults += 1
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1], sys.argv[2]))
