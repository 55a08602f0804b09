// placeholder until the property table lands
