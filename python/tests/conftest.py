"""What the module's tests share."""
import sys

import pytest
import quarn
from standins import fake_pandas


@pytest.fixture(scope="module")
def water():
    # The program's own method: the tests that take this fixture hold its figures.
    return quarn.load("WATER", method="QUARN")


@pytest.fixture(params=["stand-in", "pandas"])
def pandas(request, monkeypatch):
    """pandas itself where it is installed, and a stand-in for it in sys.modules."""
    if request.param == "pandas":
        return pytest.importorskip("pandas")
    fake = fake_pandas()
    monkeypatch.setitem(sys.modules, "pandas", fake)
    return fake
