"""The dialogue's fixed texts for the Python tests, read from texts.h beside this file, so
that they are written once for every test: OPENING, PROMPT, RETRY and HEADER."""
import ast
import pathlib
import re

_source = pathlib.Path(__file__).with_name("texts.h").read_text()


def _text(name):
    """The value of `inline const std::string name = "..." "...";` in texts.h."""
    definition = re.search(rf"\b{name} =((?:\s*\"(?:[^\"\\]|\\.)*\")+);", _source)
    return "".join(ast.literal_eval(part) for part in re.findall(r'"(?:[^"\\]|\\.)*"', definition.group(1)))


OPENING, PROMPT, RETRY, HEADER = (_text(name) for name in ("opening", "prompt", "retry", "header"))
