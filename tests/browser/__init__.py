"""The page's browser tests, in groups, as a person uses the page: typed key by key, pasted
into, stopped and started again, saved from, zoomed, read aloud. Each group's module says
first what a user would see go wrong if it fails; engines.py and firefox.py drive the three
engines, page.py is what every group does with the page. Run one group, as CTest does:

    python3 -m browser GROUP WEB_DIR NATIVE_PROGRAM SCREENSHOT_DIR [--engine=NAME] [--required]

from the tests folder (or with it on PYTHONPATH).
"""
