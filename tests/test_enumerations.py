import pickle

import pytest

import pyksvlib
from enum_table import ENUMERATIONS


def test_every_member_is_a_module_attribute_with_its_value():
    names = [name for _, members in ENUMERATIONS for name, _ in members]
    assert len(names) == 113 and len(set(names)) == 113
    for type_name, members in ENUMERATIONS:
        enum_type = getattr(pyksvlib, type_name)
        assert list(enum_type.__members__) == [name for name, _ in members]
        for name, value in members:
            member = getattr(pyksvlib, name)
            assert member is getattr(enum_type, name)
            assert type(member) is enum_type
            assert member.value == value and int(member) == value and member.name == name


def test_sync_out_times_half_comes_first_with_257():
    assert pyksvlib.X0_5 is pyksvlib.KSV_SYNC_OUT_TIMES.X0_5
    assert pyksvlib.X0_5.value == 257 and int(pyksvlib.X0_5) == 257
    assert pyksvlib.X1.value == 1
    assert list(pyksvlib.KSV_SYNC_OUT_TIMES.__members__)[0] == "X0_5"


@pytest.mark.parametrize(
    "left, right, equal",
    [
        (pyksvlib.KSV_COLOR_COLOR, 1, True),
        (pyksvlib.KSV_COLOR_COLOR, "KSV_COLOR_COLOR", False),
        (pyksvlib.KSV_COLOR_COLOR, None, False),
        (pyksvlib.KSV_SYNC_MODE(1), pyksvlib.KSV_SYNC_EXTERNAL, True),
        (pyksvlib.KSV_ON, pyksvlib.KSV_OFF, False),
    ],
)
def test_members_compare_with_members_and_integers(left, right, equal):
    assert (left == right) is equal
    assert (left != right) is not equal


def test_values_without_a_member_and_no_ordering():
    unnamed = pyksvlib.KSV_SYNC_MODE(7)
    assert unnamed.name == "???" and unnamed.value == 7
    with pytest.raises(TypeError):
        pyksvlib.KSV_OFF < pyksvlib.KSV_ON


def test_text_forms_hash_pickle_and_doc():
    assert repr(pyksvlib.KSV_SIGNAL_NEGA) == "<KSV_SIGNAL.KSV_SIGNAL_NEGA: 1>"
    assert str(pyksvlib.KSV_SIGNAL_NEGA) == "KSV_SIGNAL.KSV_SIGNAL_NEGA"
    assert hash(pyksvlib.KSV_ON) == 1
    assert {pyksvlib.KSV_ON: "on"}[pyksvlib.KSV_MODE(1)] == "on"
    assert pickle.loads(pickle.dumps(pyksvlib.X20)) == pyksvlib.X20
    assert pyksvlib.KSV_NETWORK_INFO_TYPE.__doc__ == (
        "Members:\n\n  IPADDRESS\n\n  NETMASK\n\n  GATEWAY\n\n  DHCP_ON\n\n  DHCP_OFF"
    )
